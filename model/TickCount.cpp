#include "TickCount.h"

#include <ctime>

namespace {

std::uint32_t SystemTickCount()
{
    // The boot-time clock keeps counting through suspend, as a count since system start should.
    timespec Now{};
    clock_gettime(CLOCK_BOOTTIME, &Now);
    const auto Ms = static_cast<std::uint64_t>(Now.tv_sec) * 1000u
                    + static_cast<std::uint64_t>(Now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(Ms);
}

TTickSource CurrentSource = &SystemTickCount;

}  // namespace

std::uint32_t GetTickCount() { return CurrentSource(); }

TTickSource SetTickSource(TTickSource Source)
{
    const TTickSource Previous = CurrentSource;
    CurrentSource = Source ? Source : &SystemTickCount;
    return Previous;
}
