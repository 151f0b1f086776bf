// Standard streams, silent-death signals and resource limits, settled before the toolkit starts.
#include "desktop/ProcessGuards.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "desktop/StartupDiagnosis.h"

namespace {

// A launcher may start the program with standard streams closed. The next file opened
// would take a closed stream's number, and with standard error that is the toolkit's
// X connection, into which every warning would then be written.
void OpenClosedStandardStreams()
{
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != stream) {
            dup2(opened, stream);
            close(opened);
        }
    }
}

struct NeededLimit {
    int Resource;
    rlim_t Needed;
    const char* Option; // of the shell's ulimit
    const char* What;
    rlim_t Unit; // of the shell's figures
};

// Measured: on a desktop with both buses and the box open the program holds 10 files at
// once (standard streams, X, two buses, three wake-up descriptors, the icon theme's cache);
// below 7 GLib aborts with a core when it cannot make a wake-up pipe, at 8 the icon's plugin
// does not load. Fontconfig's parse of its configuration overflows a stack below 96 KiB (a
// fault and a core). What is needed leaves room over both.
// clang-format off
constexpr NeededLimit neededLimits[] = {
    // resource       needed      ulimit  what                       unit
    {RLIMIT_NOFILE,   16,         "-n",   "open files",              1},
    {RLIMIT_STACK,    256 << 10,  "-s",   "stack size (KiB)",        1024},
};
// clang-format on

void RaiseOrRefuse(const NeededLimit& need)
{
    rlimit limit{};
    if (getrlimit(need.Resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= need.Needed)
        return;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= need.Needed) {
        limit.rlim_cur = need.Needed;
        if (setrlimit(need.Resource, &limit) == 0) {
            // The C library sized its threads' stacks from the limit at start.
            if (need.Resource == RLIMIT_STACK) {
                pthread_attr_t threads;
                pthread_attr_init(&threads);
                pthread_attr_setstacksize(&threads, need.Needed);
                pthread_setattr_default_np(&threads);
                pthread_attr_destroy(&threads);
            }
            return;
        }
    }
    FailStartUp("the limit on " + std::string(need.What) + " is too low: ulimit " + need.Option + " "
        + std::to_string(limit.rlim_cur / need.Unit) + "; it needs at least " + std::to_string(need.Needed / need.Unit));
}

} // namespace

void GuardProcess()
{
    OpenClosedStandardStreams();
    // A write to a pipe that nobody reads fails instead of killing the process, so that
    // a start-up error on such a standard error still ends with status 1; so does a
    // warning written to a standard error file at the file-size limit.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (const NeededLimit& need : neededLimits)
        RaiseOrRefuse(need);
}
