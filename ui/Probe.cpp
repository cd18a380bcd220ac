#include "Probe.h"

#ifdef ZELGO_INSTRUMENT

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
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

void ProbePaintDone()
{
    Emit("paint");
    // For counting what start-up costs: the first frame is flushed before the loop runs this.
    // A paint before the loop has ended asks again, to no effect.
    if (std::getenv("ZELGO_QUIT_AT_FIRST_FRAME") != nullptr)
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

#endif
