// Benchmark aid: with TAVRUNE_BENCH_MARK set, Mark prints "first-paint <CLOCK_MONOTONIC ns>"
// on standard error; set to "exit", the process then ends at once, so that an instruction
// count stops there too. The entry point calls it on the main form's first frame.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace FirstFrameMark {

inline bool Wanted()
{
    return std::getenv("TAVRUNE_BENCH_MARK") != nullptr;
}

inline void Mark()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
    if (std::strcmp(std::getenv("TAVRUNE_BENCH_MARK"), "exit") == 0)
        _exit(0);
}

} // namespace FirstFrameMark
