// Out of memory: one line and status 1.
#include "desktop/OutOfMemory.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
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

constexpr int guardedSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGALRM};
struct sigaction previousActions[std::size(guardedSignals)];

// Read by the signal handlers, so fixed before any is installed: getrlimit and sysconf
// are not async-signal-safe. Zero: no limit, nothing to guard.
unsigned long long addressSpaceLimit = 0;
unsigned long long pageSize = 4096;

// Seconds a start-up may take under a tight limit before a stall counts as one.
constexpr unsigned startUpSeconds = 10;

void RestorePrevious(int signal)
{
    for (std::size_t i = 0; i < std::size(guardedSignals); ++i) {
        if (guardedSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    }
}

// Sent by a process (kill, sigqueue, tgkill) other than this one: the program's own
// abort() and raise() come from its own process id, faults and alarms from the kernel.
bool SentFromOutside(const siginfo_t* info)
{
    return info && info->si_code <= 0 && info->si_pid != getpid(); // SI_USER, SI_QUEUE, SI_TKILL...
}

void OnGuardedSignal(int signal, siginfo_t* info, void*)
{
    if (SentFromOutside(info)) {
        // Exactly as without the guard: the handler from before, or the default with its core.
        RestorePrevious(signal);
        raise(signal);
        return;
    }
    if (AddressSpaceExhausted())
        OutOfMemory();
    if (signal == SIGALRM)
        return;
    // Not for want of memory: the handler from before takes the fault when it recurs
    // (abort raises its signal again itself).
    RestorePrevious(signal);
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

bool AddressSpaceExhausted()
{
    if (addressSpaceLimit == 0)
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
    return pages * pageSize + headroom >= addressSpaceLimit;
}

void InstallOutOfMemoryGuard()
{
    std::set_new_handler(OutOfMemory);
    std::set_terminate(OnTerminate);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return; // memory that runs out without a limit ends as the kernel decides
    addressSpaceLimit = limit.rlim_cur;
    pageSize = static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    for (std::size_t i = 0; i < std::size(guardedSignals); ++i) {
        struct sigaction action {};
        action.sa_sigaction = OnGuardedSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigaction(guardedSignals[i], &action, &previousActions[i]);
    }
    // Threads share the main malloc arena instead of reserving 64 MiB each: a thread
    // whose arena cannot be had fails inside GLib, which reports the failure by
    // allocating again, recursing until the thread's stack overflows, and a fault
    // on an exhausted stack reaches no handler.
    mallopt(M_ARENA_MAX, 1);
    alarm(startUpSeconds);
}

void StartUpDone()
{
    if (addressSpaceLimit != 0)
        alarm(0);
}
