#include "OverlayPainter.h"

#include "OverlayText.h"
#include "ScenePainter.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr int MCPRightGap = 8;
constexpr int MCPFromBottom = 22;
constexpr int ChaserLinesLeft = 5;
constexpr int ChaserLinesFromBottom = 154;
constexpr int ChaserLineStep = 14;
constexpr QPoint PerformanceAt(5, 5);

}  // namespace

TTextFace &TOverlayPainter::FaceFor(const QPainter &Canvas)
{
    const qreal Ratio = Canvas.device() ? Canvas.device()->devicePixelRatioF() : 1.0;
    if (!Face || !Face->Matches(Canvas.font(), Ratio)) {
        // Lines keep the face they were set in and are set anew when it changes.
        Face = std::make_unique<TTextFace>(Canvas.font(), Ratio);
    }
    return *Face;
}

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
    const QColor Colour = ToQColor(clBlue);
    Canvas.setPen(Colour);
    TTextFace &F = FaceFor(Canvas);
    MCPLine.SetText(MCPText(In.Target), F);
    MCPLine.Draw(Canvas, In.Size.width() - MCPLine.Width() - MCPRightGap, In.Size.height() - MCPFromBottom, Colour, F);
}

void TOverlayPainter::DrawZelgoInfos(QPainter &Canvas, const TOverlayInput &In)
{
    TTextFace &F = FaceFor(Canvas);
    const int Top = In.Size.height() - ChaserLinesFromBottom;
    for (int I = 0; I < ChaserCount; ++I) {
        const TChaser &C = (*In.Chain)[I];
        const QColor Colour = ToQColor(C.IsAt(In.Target) ? clGreen : clBlack);
        Canvas.setPen(Colour);
        TTextLine &Line = ChaserLines[I];
        Line.SetText(ChaserText(I, std::int64_t{In.Target.X} - C.X, std::int64_t{In.Target.Y} - C.Y), F);
        Line.Draw(Canvas, ChaserLinesLeft, Top + ChaserLineStep * I, Colour, F);
    }
}

void TOverlayPainter::DrawGTCInfos(QPainter &Canvas, const TOverlayInput &In)
{
    const QColor Colour = ToQColor(clGray);
    Canvas.setPen(Colour);
    const TPerformance Perf = MeasurePerformance(In.Now, In.LastTick, In.Interval);
    TTextFace &F = FaceFor(Canvas);
    PerformanceLine.SetText(PerformanceText(Perf, ChaserCount, In.DecimalSeparator), F);
    PerformanceLine.Draw(Canvas, PerformanceAt.x(), PerformanceAt.y(), Colour, F);
}
