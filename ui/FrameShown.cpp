#include "FrameShown.h"

#include "OverlayText.h"
#include "ScenePainter.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// How far a line's drawn image reaches past its advance box on every side.
constexpr int InkMargin = 3;

constexpr int MCPRightGap = 8;
constexpr int MCPFromBottom = 22;
constexpr int ChaserLinesLeft = 5;
constexpr int ChaserLinesFromBottom = 154;
constexpr int ChaserLineStep = 14;
constexpr QPoint PerformanceAt(5, 5);

}  // namespace

void TLineBoxes::Use(const QFont &Font)
{
    if (Ready && Font == Current)
        return;
    Current = Font;
    Raw = QRawFont::fromFont(Font);
    Height = QFontMetrics(Font).height();
    Ready = true;
}

int TLineBoxes::Width(const std::string &Text) const
{
    const QVector<quint32> Glyphs = Raw.glyphIndexesForString(QString::fromStdString(Text));
    qreal X = 0;
    for (const QPointF &Advance : Raw.advancesForGlyphIndexes(Glyphs))
        X += Advance.x();
    return static_cast<int>(std::lround(X));
}

QRect TLineBoxes::Box(const std::string &Text, QPoint TopLeft) const
{
    return QRect(TopLeft, QSize(Width(Text), Height)).adjusted(-InkMargin, -InkMargin, InkMargin, InkMargin);
}

TFrameShown FrameShown(const TOverlayInput &In, bool Dot, const QFont &Font, TLineBoxes &Boxes)
{
    TFrameShown Shown;
    Shown.Size = In.Size;
    Shown.Chain = *In.Chain;
    Shown.Dot = Dot;
    Shown.Target = In.Target;
    Boxes.Use(Font);
    Shown.Lines.resize(ChaserCount + 2);
    if (In.ShowMCPInfos) {
        TLineShown &L = Shown.Lines[0];
        L.Text = MCPText(In.Target);
        L.Colour = ToQColor(clBlue);
        const int X = In.Size.width() - Boxes.Width(L.Text) - MCPRightGap;
        L.Box = Boxes.Box(L.Text, QPoint(X, In.Size.height() - MCPFromBottom));
    }
    if (In.ShowZelgoInfos) {
        const int Top = In.Size.height() - ChaserLinesFromBottom;
        for (int I = 0; I < ChaserCount; ++I) {
            const TChaser &C = (*In.Chain)[I];
            TLineShown &L = Shown.Lines[1 + I];
            L.Text = ChaserText(I, std::int64_t{In.Target.X} - C.X, std::int64_t{In.Target.Y} - C.Y);
            L.Colour = ToQColor(C.IsAt(In.Target) ? clGreen : clBlack);
            L.Box = Boxes.Box(L.Text, QPoint(ChaserLinesLeft, Top + ChaserLineStep * I));
        }
    }
    if (In.ShowGTCInfos) {
        TLineShown &L = Shown.Lines[ChaserCount + 1];
        L.Text = PerformanceText(MeasurePerformance(In.Now, In.LastTick, In.Interval), ChaserCount,
                                 In.DecimalSeparator);
        L.Colour = ToQColor(clGray);
        L.Box = Boxes.Box(L.Text, PerformanceAt);
    }
    return Shown;
}
