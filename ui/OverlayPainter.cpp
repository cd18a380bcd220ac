#include "OverlayPainter.h"

#include "OverlayText.h"
#include "ScenePainter.h"

#include <QPainter>

namespace {

constexpr int MCPRightGap = 8;
constexpr int MCPFromBottom = 22;
constexpr int ChaserLinesLeft = 5;
constexpr int ChaserLinesFromBottom = 154;
constexpr int ChaserLineStep = 14;
constexpr QPoint PerformanceAt(5, 5);

}  // namespace

void TOverlayPainter::Draw(QPainter &Canvas, const TOverlayInput &In)
{
    if (In.ShowMCPInfos)
        DrawMCPInfos(Canvas, In);
    if (In.ShowZelgoInfos)
        DrawZelgoInfos(Canvas, In);
    if (In.ShowGTCInfos)
        DrawGTCInfos(Canvas, In);
}

void TOverlayPainter::DrawMCPInfos(QPainter &Canvas, const TOverlayInput &In)
{
    Canvas.setPen(ToQColor(clBlue));
    MCPLine.SetText(MCPText(In.Target), Canvas.font());
    MCPLine.Draw(Canvas, In.Size.width() - MCPLine.Width() - MCPRightGap, In.Size.height() - MCPFromBottom);
}

void TOverlayPainter::DrawZelgoInfos(QPainter &Canvas, const TOverlayInput &In)
{
    const int Top = In.Size.height() - ChaserLinesFromBottom;
    for (int I = 0; I < ChaserCount; ++I) {
        const TChaser &C = (*In.Chain)[I];
        Canvas.setPen(ToQColor(C.IsAt(In.Target) ? clGreen : clBlack));
        TTextLine &Line = ChaserLines[I];
        Line.SetText(ChaserText(I, std::int64_t{In.Target.X} - C.X, std::int64_t{In.Target.Y} - C.Y), Canvas.font());
        Line.Draw(Canvas, ChaserLinesLeft, Top + ChaserLineStep * I);
    }
}

void TOverlayPainter::DrawGTCInfos(QPainter &Canvas, const TOverlayInput &In)
{
    Canvas.setPen(ToQColor(clGray));
    const TPerformance Perf = MeasurePerformance(In.Now, In.LastTick, In.Interval);
    PerformanceLine.SetText(PerformanceText(Perf, ChaserCount, In.DecimalSeparator), Canvas.font());
    PerformanceLine.Draw(Canvas, PerformanceAt.x(), PerformanceAt.y());
}
