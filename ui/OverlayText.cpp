#include "OverlayText.h"

#include "Format.h"

std::string MCPText(TPoint Point)
{
    return "MCP: " + FormatInt(Point.X) + " x " + FormatInt(Point.Y);
}

std::string ChaserText(int Index, std::int64_t DX, std::int64_t DY)
{
    return "[" + FormatInt(Index) + "] " + FormatInt(DX) + " x " + FormatInt(DY);
}

TPerformance MeasurePerformance(std::uint32_t Now, std::uint32_t LastTick, std::uint32_t Interval)
{
    TPerformance Perf;
    Perf.Elapsed = static_cast<std::int32_t>(Now - LastTick);
    Perf.Interval = Interval;
    const std::int64_t Sum = std::int64_t{Perf.Elapsed} + std::int64_t{Interval};
    if (Sum != 0)
        Perf.Fps = 1000.0 / static_cast<double>(Sum);
    return Perf;
}

std::string PerformanceText(const TPerformance &Perf, int ObjectCount, std::string_view DecimalSeparator)
{
    const std::string Rate = Perf.Fps ? FormatFixed2(*Perf.Fps, DecimalSeparator) : "---";
    return "FPS : " + Rate + " (" + FormatInt3(Perf.Interval) + " ms | " + FormatInt3(Perf.Elapsed) + " ms | "
           + FormatInt(ObjectCount) + " ZelgoObj)";
}
