#include "OverlayPainter.h"

#include "Layout.h"
#include "RasterStamp.h"
#include "ToQColor.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// Where a line Width pixels wide goes on a surface of Size.
QPoint TopLeftOf(std::size_t Line, int Width, QSize Size)
{
    if (Line == TOverlayTexts::MCPLine)
        return QPoint(Size.width() - Width - MCPRightGap, Size.height() - MCPFromBottom);
    if (Line == TOverlayTexts::PerformanceLine)
        return PerformanceAt;
    const int I = static_cast<int>(Line - TOverlayTexts::FirstChaserLine);
    return QPoint(ChaserLinesLeft, Size.height() - ChaserLinesFromBottom + ChaserLineStep * I);
}

// Every glyph of a frame's overlays is drawn here: the glyphs at their pens, in one colour.
void DrawGlyphs(QPainter &Canvas, const QRawFont &Font, const QColor &Ink, const QList<quint32> &Glyphs,
                const QList<QPointF> &Pens, QGlyphRun &Run)
{
    Run.setRawFont(Font);
    Run.setRawData(Glyphs.constData(), Pens.constData(), static_cast<int>(Glyphs.size()));
    Canvas.setPen(Ink);
    Canvas.drawGlyphRun(QPointF(0, 0), Run);
}

}  // namespace

void TOverlayPainter::Lay(const TOverlayInput &In, const QFont &Font)
{
    if (!Glyphs.Font().isValid() || Font != Face) {
        Face = Font;
        Glyphs.Load(QRawFont::fromFont(Font));
        Masks.Reset(Glyphs.Font());
        const QFontMetrics Metrics(Font);
        Ascent = Metrics.ascent();
        Height = Metrics.height();
        // Every line is set again in the new font.
        Texts.Forget();
    }
    Texts.Make(In);
    VisibleCount = 0;
    for (std::size_t I = 0; I < TOverlayTexts::Count; ++I) {
        const TOverlayLine &Text = Texts[I];
        if (!Text.Visible)
            continue;
        TTextLine &Line = Lines[I];
        if (Text.Made)
            Line.SetText(Text.Text, Glyphs, Revisions);
        Line.Place(TopLeftOf(I, Line.Width(), In.Size), ToQColor(Text.Colour));
        VisibleLines[VisibleCount++] = &Line;
    }
}

void TOverlayPainter::Paint(QPainter &Canvas, const QRect &Within) const
{
    // Lines of one colour are drawn together, in their order; glyphs in one colour come out
    // the same in any order, so lines that overlap still show as drawn one after the other.
    const QColor *Ink = nullptr;
    // Sought once a line meets the box: most boxes of a tick in motion hold only the chain.
    std::optional<TRasterStamp> Raster;
    bool RasterSought = false;
    auto Flush = [&] {
        if (BatchGlyphs.isEmpty())
            return;
        DrawGlyphs(Canvas, Glyphs.Font(), *Ink, BatchGlyphs, BatchPens, Batch);
        BatchGlyphs.clear();
        BatchPens.clear();
    };
    for (const TTextLine *Line : Visible()) {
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
        if (!RasterSought) {
            Raster = TRasterStamp::Of(Canvas, Within);
            RasterSought = true;
        }
        if (Raster && Ink->alpha() == 255) {
            StampGlyphs(*Raster, Canvas.renderHints(), *Line, Span, Origin, Ink->rgba());
            continue;
        }
        const qsizetype At = BatchGlyphs.size(), Count = Span.Last - Span.First;
        BatchGlyphs.resize(At + Count);
        BatchPens.resize(At + Count);
        std::copy_n(Line->Glyphs().constData() + Span.First, Count, BatchGlyphs.data() + At);
        std::transform(Line->Pens().constData() + Span.First, Line->Pens().constData() + Span.Last,
                       BatchPens.data() + At, [&](const QPointF &Pen) { return Origin + Pen; });
    }
    Flush();
}

void TOverlayPainter::StampGlyphs(const TRasterStamp &Raster, QPainter::RenderHints Hints, const TTextLine &Line,
                                  TTextLine::TSpan Span, QPointF Origin, QRgb Pixel) const
{
    Masks.StampRun(Raster, Hints, Line.Glyphs().constData() + Span.First, Line.Pens().constData() + Span.First,
                   Span.Last - Span.First, Origin, Pixel, BatchGlyphs, BatchPens);
}
