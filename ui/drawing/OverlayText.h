#pragma once

#include "Scene.h"
#include "Types.h"

#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What the overlays read on one paint.
struct TOverlayInput {
    bool ShowZelgoInfos = true;
    bool ShowMCPInfos = true;
    bool ShowGTCInfos = true;
    QSize Size;
    TPoint Target;
    const std::array<TChaser, ChaserCount> *Chain = nullptr;
    std::uint32_t Now = 0;
    std::uint32_t LastTick = 0;
    std::uint32_t Interval = 0;
    std::string_view DecimalSeparator = ".";
};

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

// One overlay line as a paint shows it: whether it is visible, its text and its colour.
struct TOverlayLine {
    bool Visible = false;
    // Whether the latest Make made the text again: a line whose input did not change keeps it.
    bool Made = false;
    std::string Text;
    TColor Colour = clBlack;
};

// The texts of the three overlays, in drawing order: the MCP line, the chaser lines from the
// head, the performance line.
class TOverlayTexts {
public:
    static constexpr std::size_t MCPLine = 0;
    static constexpr std::size_t FirstChaserLine = 1;
    static constexpr std::size_t PerformanceLine = FirstChaserLine + ChaserCount;
    static constexpr std::size_t Count = PerformanceLine + 1;

    TOverlayTexts();

    // Makes the texts of the lines that In shows, each only when what it shows changed.
    void Make(const TOverlayInput &In);
    // Has the next Make make every visible line's text again, as after a change of font.
    void Forget();
    const TOverlayLine &operator[](std::size_t I) const { return Lines[I]; }

private:
    std::array<TOverlayLine, Count> Lines;
    // What each line's text was last made from.
    std::optional<TPoint> MCPFrom;
    std::array<std::optional<std::pair<std::int64_t, std::int64_t>>, ChaserCount> ChaserFrom;
    std::optional<std::pair<std::int32_t, std::uint32_t>> PerformanceFrom;
    std::string SeparatorFrom;
};
