// Out of memory: one line and status 1.
#include "desktop/OutOfMemory.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Allocations that fail this far below the limit are the big ones: a thread's first
// malloc reserves an arena of 64 MiB, and the C library faults when it cannot.
constexpr unsigned long long headroom = 80ULL << 20;

constexpr int guardedSignals[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction previousActions[std::size(guardedSignals)];

} // namespace

// Only async-signal-safe calls: this runs inside signal handlers too, and on several
// threads at once, of which one says it, in one write.
void OutOfMemory()
{
    static std::atomic_flag said = ATOMIC_FLAG_INIT;
    if (!said.test_and_set()) {
        char line[128];
        std::size_t length = 0;
        for (const char* c = program_invocation_short_name; *c && length < 96; ++c)
            line[length++] = *c;
        for (const char* c = ": out of memory\n"; *c; ++c)
            line[length++] = *c;
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, length);
        _exit(EXIT_FAILURE);
    }
    for (;;)
        pause(); // the first one ends the process
}

namespace {

void OnFatalSignal(int signal)
{
    if (AddressSpaceExhausted())
        OutOfMemory();
    // Not for want of memory: the handler from before takes the fault when it recurs
    // (abort raises its signal again itself).
    for (std::size_t i = 0; i < std::size(guardedSignals); ++i) {
        if (guardedSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    }
}

// Seconds a start-up may take under a tight limit before a stall counts as one.
constexpr unsigned startUpSeconds = 10;

void OnStartUpAlarm(int)
{
    if (AddressSpaceExhausted())
        OutOfMemory();
}

void OnTerminate()
{
    if (const std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        } catch (...) {
        }
    }
    std::abort();
}

} // namespace

bool AddressSpaceExhausted()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    // The first field of statm is the address space in use, in pages.
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0)
        return false;
    char text[64] = {};
    const ssize_t got = read(statm, text, sizeof text - 1);
    close(statm);
    if (got <= 0)
        return false;
    unsigned long long pages = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
        pages = pages * 10 + static_cast<unsigned long long>(*c - '0');
    const auto used = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    return used + headroom >= limit.rlim_cur;
}

void InstallOutOfMemoryGuard()
{
    std::set_new_handler(OutOfMemory);
    std::set_terminate(OnTerminate);
    for (std::size_t i = 0; i < std::size(guardedSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        sigaction(guardedSignals[i], &action, &previousActions[i]);
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // Threads share the main malloc arena instead of reserving 64 MiB each: a thread
        // whose arena cannot be had fails inside GLib, which reports the failure by
        // allocating again, recursing until the thread's stack overflows, and a fault
        // on an exhausted stack reaches no handler.
        mallopt(M_ARENA_MAX, 1);
        std::signal(SIGALRM, OnStartUpAlarm);
        alarm(startUpSeconds);
    }
}

void StartUpDone()
{
    alarm(0);
}
