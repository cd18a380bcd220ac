/*
 * Lays out and draws the text overlays in two steps. Lay formats the lines, reusing text whose
 * inputs are unchanged, and lists the shown ones in ShownLines; Paint walks that list and changes
 * no text. Paint writes glyphs straight into the image where TRasterStamp allows it, and gathers
 * the others into one batch per colour for QPainter. Glyph numbers, ascent and line height all
 * come from the font of the last Lay, so a Lay must come before Paint.
 */
#include "OverlayPainter.h"

#include "OverlayText.h"
#include "RasterStamp.h"
#include "ScenePainter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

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
    // An invalid raw font marks the first call, when Face may already equal the font asked for
    // although nothing has been loaded.
    if (!Glyphs.Font().isValid() || Font != Face) {
        Face = Font;
        Glyphs.Load(QRawFont::fromFont(Font));
        Masks.Reset(Glyphs.Font());
        const QFontMetrics Metrics(Font);
        Ascent = Metrics.ascent();
        Height = Metrics.height();
        // Every line is set again in the new font.
        MCPFrom.reset();
        ChaserFrom.fill(std::nullopt);
        PerformanceFrom.reset();
    }
    ShownCount = 0;
    const int W = In.Size.width(), H = In.Size.height();
    if (In.ShowMCPInfos) {
        if (MCPFrom != In.Target) {
            MCPFrom = In.Target;
            MCPLine.SetText(MCPText(In.Target), Glyphs);
        }
        Show(MCPLine, QPoint(W - MCPLine.Width() - MCPRightGap, H - MCPFromBottom), ToQColor(clBlue));
    }
    if (In.ShowZelgoInfos)
        for (int I = 0; I < ChaserCount; ++I) {
            const TChaser &C = (*In.Chain)[I];
            // Widened before subtracting, so that coordinates far apart cannot overflow.
            const std::pair<std::int64_t, std::int64_t> Offset{std::int64_t{In.Target.X} - C.X,
                                                               std::int64_t{In.Target.Y} - C.Y};
            if (ChaserFrom[I] != Offset) {
                ChaserFrom[I] = Offset;
                ChaserLines[I].SetText(ChaserText(I, Offset.first, Offset.second), Glyphs);
            }
            Show(ChaserLines[I], QPoint(ChaserLinesLeft, H - ChaserLinesFromBottom + ChaserLineStep * I),
                 ToQColor(C.IsAt(In.Target) ? clGreen : clBlack));
        }
    if (In.ShowGTCInfos) {
        const TPerformance Perf = MeasurePerformance(In.Now, In.LastTick, In.Interval);
        const std::pair<std::int32_t, std::uint32_t> From{Perf.Elapsed, Perf.Interval};
        // The rate needs no comparison of its own, as it follows from these two numbers.
        if (PerformanceFrom != From || SeparatorFrom != In.DecimalSeparator) {
            PerformanceFrom = From;
            SeparatorFrom = In.DecimalSeparator;
            PerformanceLine.SetText(PerformanceText(Perf, ChaserCount, In.DecimalSeparator), Glyphs);
        }
        Show(PerformanceLine, PerformanceAt, ToQColor(clGray));
    }
}

void TOverlayPainter::Show(TTextLine &Line, QPoint TopLeft, const QColor &Colour)
{
    Line.Place(TopLeft, Colour);
    // The array has room for each chaser line and the two others, and Lay resets the count, so it
    // cannot overrun. It points at this object's own members.
    ShownLines[ShownCount++] = &Line;
}

void TOverlayPainter::Paint(QPainter &Canvas, const QRect &Within) const
{
    // Lines of one colour are drawn together, in their order; glyphs in one colour come out
    // the same in any order, so lines that overlap still show as drawn one after the other.
    const QColor *Ink = nullptr;
    const std::optional<TRasterStamp> Raster = TRasterStamp::Of(Canvas, Within);
    // Draws what has gathered, in the colour Ink still points to, so it must run before Ink moves
    // on to another colour.
    auto Flush = [&] {
        if (BatchGlyphs.isEmpty())
            return;
        Batch.setRawFont(Glyphs.Font());
        // setRawData does not copy: the run refers to the two lists, which may be cleared only
        // after drawing.
        Batch.setRawData(BatchGlyphs.constData(), BatchPens.constData(), static_cast<int>(BatchGlyphs.size()));
        Canvas.setPen(*Ink);
        Canvas.drawGlyphRun(QPointF(0, 0), Batch);
        BatchGlyphs.clear();
        BatchPens.clear();
    };
    for (const TTextLine *Line : Shown()) {
        // A cheap test of the whole line before its glyphs are looked at one by one.
        if (!Within.isNull() && !InkBoxOf(*Line).intersects(Within))
            continue;
        const TTextLine::TSpan Span = Line->GlyphsMeeting(Within);
        if (Span.First == Span.Last)
            continue;
        if (Ink != nullptr && *Ink != Line->Colour())
            Flush();
        Ink = &Line->Colour();
        // Where drawing the line alone at its baseline would put each glyph.
        const QPointF Origin(Line->TopLeft().x(), Line->TopLeft().y() + Ascent);
        if (Raster && Ink->alpha() == 255) {
            // Glyphs that cannot be stamped are added to the batch, where the next Flush draws
            // them in this same colour. An opaque colour has the same value premultiplied or not.
            StampGlyphs(*Raster, Canvas.renderHints(), *Line, Span, Origin, Ink->rgba());
            continue;
        }
        const qsizetype At = BatchGlyphs.size(), Count = Span.Last - Span.First;
        BatchGlyphs.resize(At + Count);
        BatchPens.resize(At + Count);
        std::copy_n(Line->Glyphs().constData() + Span.First, Count, BatchGlyphs.data() + At);
        // Pens are made absolute because the batch, which can mix several lines, is drawn at (0,
        // 0). A pen at 6 in a line with origin (5, 16) becomes (11, 16).
        std::transform(Line->Pens().constData() + Span.First, Line->Pens().constData() + Span.Last,
                       BatchPens.data() + At, [&](const QPointF &Pen) { return Origin + Pen; });
    }
    // The last colour has no successor to trigger its drawing.
    Flush();
}

void TOverlayPainter::StampGlyphs(const TRasterStamp &Raster, QPainter::RenderHints Hints, const TTextLine &Line,
                                  TTextLine::TSpan Span, QPointF Origin, QRgb Pixel) const
{
    Masks.StampRun(Raster, Hints, Line.Glyphs().constData() + Span.First, Line.Pens().constData() + Span.First,
                   Span.Last - Span.First, Origin, Pixel, BatchGlyphs, BatchPens);
}
