/*
 * Builds the wording of the overlay lines and the figures behind the performance line. The
 * functions keep no state, so equal arguments give equal text as long as the formatting does, and
 * a caller may reuse a line whose inputs did not change.
 */
#include "OverlayText.h"

#include "Format.h"

#include <initializer_list>

namespace {

// Appended in place: GCC 12 warns falsely of overlapping copies (its bug 105651) where
// operator+ puts a literal in front of a temporary string.
std::string Joined(std::initializer_list<std::string_view> Parts)
{
    std::string Out;
    // The parts are only views; temporaries made in a caller's list live until its full expression
    // ends, after this copy.
    for (const std::string_view Part : Parts)
        Out.append(Part);
    return Out;
}

}  // namespace

std::string MCPText(TPoint Point)
{
    return Joined({"MCP: ", FormatInt(Point.X), " x ", FormatInt(Point.Y)});
}

std::string ChaserText(int Index, std::int64_t DX, std::int64_t DY)
{
    return Joined({"[", FormatInt(Index), "] ", FormatInt(DX), " x ", FormatInt(DY)});
}

TPerformance MeasurePerformance(std::uint32_t Now, std::uint32_t LastTick, std::uint32_t Interval)
{
    TPerformance Perf;
    // Unsigned subtraction wraps: with LastTick 4294967290 and Now 10 the result is 16.
    Perf.Elapsed = static_cast<std::int32_t>(Now - LastTick);
    Perf.Interval = Interval;
    // Summed in 64 bits, as the two together can exceed 32. Elapsed 0 and interval 40 give 25 per
    // second; elapsed -40 gives a zero sum and no rate.
    const std::int64_t Sum = std::int64_t{Perf.Elapsed} + std::int64_t{Interval};
    if (Sum != 0)
        Perf.Fps = 1000.0 / static_cast<double>(Sum);
    return Perf;
}

std::string PerformanceText(const TPerformance &Perf, int ObjectCount, std::string_view DecimalSeparator)
{
    const std::string Rate = Perf.Fps ? FormatFixed2(*Perf.Fps, DecimalSeparator) : "---";
    return Joined({"FPS : ", Rate, " (", FormatInt3(Perf.Interval), " ms | ", FormatInt3(Perf.Elapsed), " ms | ",
                   FormatInt(ObjectCount), " ZelgoObj)"});
}
