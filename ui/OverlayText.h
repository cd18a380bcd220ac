#pragma once

#include "Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string MCPText(TPoint Point);

// Offsets are the MCP minus the chaser's position, formed in 64 bits.
std::string ChaserText(int Index, std::int64_t DX, std::int64_t DY);

struct TPerformance {
    std::int32_t Elapsed = 0;        // ms from the latest tick to this paint
    std::uint32_t Interval = 0;      // the timer's interval, ms
    std::optional<double> Fps;       // none when elapsed + interval is zero
};

// Elapsed is the 32-bit difference read as signed, so a counter that wrapped still reads right.
TPerformance MeasurePerformance(std::uint32_t Now, std::uint32_t LastTick, std::uint32_t Interval);

// A rate that has no value (a zero sum) reads "---" in place of the number.
std::string PerformanceText(const TPerformance &Perf, int ObjectCount, std::string_view DecimalSeparator);
