#include "OverlayPainter.h"

#include "OverlayText.h"
#include "ScenePainter.h"

#include <QFontMetrics>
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
    Lay(In, Canvas.font());
    Paint(Canvas);
}

void TOverlayPainter::Lay(const TOverlayInput &In, const QFont &Font)
{
    if (!Raw.isValid() || Font != Face) {
        Face = Font;
        Raw = QRawFont::fromFont(Font);
        const QFontMetrics Metrics(Font);
        Ascent = Metrics.ascent();
        Height = Metrics.height();
    }
    ShownCount = 0;
    const int W = In.Size.width(), H = In.Size.height();
    if (In.ShowMCPInfos) {
        MCPLine.SetText(MCPText(In.Target), Raw);
        Show(MCPLine, QPoint(W - MCPLine.Width() - MCPRightGap, H - MCPFromBottom), ToQColor(clBlue));
    }
    if (In.ShowZelgoInfos)
        for (int I = 0; I < ChaserCount; ++I) {
            const TChaser &C = (*In.Chain)[I];
            ChaserLines[I].SetText(ChaserText(I, std::int64_t{In.Target.X} - C.X, std::int64_t{In.Target.Y} - C.Y), Raw);
            Show(ChaserLines[I], QPoint(ChaserLinesLeft, H - ChaserLinesFromBottom + ChaserLineStep * I),
                 ToQColor(C.IsAt(In.Target) ? clGreen : clBlack));
        }
    if (In.ShowGTCInfos) {
        const TPerformance Perf = MeasurePerformance(In.Now, In.LastTick, In.Interval);
        PerformanceLine.SetText(PerformanceText(Perf, ChaserCount, In.DecimalSeparator), Raw);
        Show(PerformanceLine, PerformanceAt, ToQColor(clGray));
    }
}

void TOverlayPainter::Show(TTextLine &Line, QPoint TopLeft, const QColor &Colour)
{
    Line.Place(TopLeft, Colour);
    ShownLines[ShownCount++] = &Line;
}

void TOverlayPainter::Paint(QPainter &Canvas, const QRect &Within) const
{
    for (const TTextLine *Line : Shown())
        if (Within.isNull() || InkBoxOf(*Line).intersects(Within))
            Line->Draw(Canvas, Ascent);
}
