#include "TickCount.h"

#include <ctime>

std::uint32_t GetTickCount()
{
    // The boot-time clock keeps counting through suspend, as a count since system start should.
    timespec Now{};
    clock_gettime(CLOCK_BOOTTIME, &Now);
    const auto Ms = static_cast<std::uint64_t>(Now.tv_sec) * 1000u + static_cast<std::uint64_t>(Now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(Ms);
}
