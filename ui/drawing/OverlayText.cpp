/*
 * Turns one paint's input into the overlay lines' texts and colours, rebuilding a text only when
 * the values behind it differ from those it was last made from. Make compares each shown line's
 * input with its remembered key, and on a difference stores the new key, rebuilds the text and
 * sets Made for that call. Forget empties the keys, so it must come before the Make that is to
 * rebuild everything.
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
    Perf.Elapsed = static_cast<std::int32_t>(Now - LastTick);
    Perf.Interval = Interval;
    // Summed in 64 bits, since Interval may exceed the signed 32-bit range and Elapsed may be
    // negative. Elapsed 10 and Interval 40 give 1000 / 50 = 20 frames a second.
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

TOverlayTexts::TOverlayTexts()
{
    Lines[MCPLine].Colour = clBlue;
    Lines[PerformanceLine].Colour = clGray;
}

void TOverlayTexts::Forget()
{
    MCPFrom.reset();
    ChaserFrom.fill(std::nullopt);
    // SeparatorFrom can stay: an empty PerformanceFrom alone forces the rebuild.
    PerformanceFrom.reset();
}

void TOverlayTexts::Make(const TOverlayInput &In)
{
    TOverlayLine &MCP = Lines[MCPLine];
    MCP.Visible = In.ShowMCPInfos;
    // An empty MCPFrom differs from every point. A hidden line keeps its key and text, so it
    // returns without a rebuild if the target is the same.
    MCP.Made = MCP.Visible && MCPFrom != In.Target;
    if (MCP.Made) {
        MCPFrom = In.Target;
        MCP.Text = MCPText(In.Target);
    }
    for (int I = 0; I < ChaserCount; ++I) {
        TOverlayLine &Line = Lines[FirstChaserLine + static_cast<std::size_t>(I)];
        Line.Visible = In.ShowZelgoInfos;
        Line.Made = false;
    }
    // Chain is dereferenced only here, so it may be null while these lines are hidden.
    if (In.ShowZelgoInfos)
        for (int I = 0; I < ChaserCount; ++I) {
            TOverlayLine &Line = Lines[FirstChaserLine + static_cast<std::size_t>(I)];
            const TChaser &C = (*In.Chain)[I];
            const std::pair<std::int64_t, std::int64_t> Offset{std::int64_t{In.Target.X} - C.X,
                                                               std::int64_t{In.Target.Y} - C.Y};
            if (ChaserFrom[I] != Offset) {
                ChaserFrom[I] = Offset;
                Line.Text = ChaserText(I, Offset.first, Offset.second);
                Line.Made = true;
            }
            // Set outside the offset check, so the colour is refreshed even when the text is kept.
            Line.Colour = C.IsAt(In.Target) ? clGreen : clBlack;
        }
    TOverlayLine &Performance = Lines[PerformanceLine];
    Performance.Visible = In.ShowGTCInfos;
    Performance.Made = false;
    if (!Performance.Visible)
        return;
    const TPerformance Perf = MeasurePerformance(In.Now, In.LastTick, In.Interval);
    // Fps follows from these two values, so they suffice as the key.
    const std::pair<std::int32_t, std::uint32_t> From{Perf.Elapsed, Perf.Interval};
    if (PerformanceFrom != From || SeparatorFrom != In.DecimalSeparator) {
        PerformanceFrom = From;
        SeparatorFrom = In.DecimalSeparator;
        Performance.Text = PerformanceText(Perf, ChaserCount, In.DecimalSeparator);
        Performance.Made = true;
    }
}
