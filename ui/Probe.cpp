#include "Probe.h"

#ifdef ZELGO_INSTRUMENT

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// One line per event on standard error, in the monotonic clock's nanoseconds.
void Emit(const char *What)
{
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    char Line[64];
    const int N = std::snprintf(Line, sizeof Line, "%s %lld\n", What,
                                static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec);
    if (N > 0)
        (void)!write(STDERR_FILENO, Line, static_cast<size_t>(N));
}

}  // namespace

void ProbeTickStart() { Emit("tick"); }
void ProbePaintDone() { Emit("paint"); }

#endif
