#pragma once

#include "GlyphMasks.h"
#include "GlyphTable.h"
#include "OverlayText.h"
#include "TextLine.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The three text overlays, drawn in the canvas's font over the scene. Holds only the lines it
// reuses from paint to paint.
class TOverlayPainter {
public:
    // Has the texts of the lines the input shows made, sets them as glyphs and places them; a
    // line whose text did not change keeps its glyphs.
    void Lay(const TOverlayInput &In, const QFont &Font);
    // Draws the lines as last laid; with Within, only the glyphs whose ink meets that rectangle.
    void Paint(QPainter &Canvas, const QRect &Within = QRect()) const;

    // The lines visible after the last Lay in drawing order, each with its text, colour and place.
    std::span<const TTextLine *const> Visible() const { return std::span(VisibleLines.data(), VisibleCount); }
    // The text box of a visible line in paint-surface pixels.
    QRect BoxOf(const TTextLine &Line) const { return Line.Box(Height); }
    // The box a visible line's ink stays inside: a glyph of some fonts reaches past its advance
    // and its descent.
    QRect InkBoxOf(const TTextLine &Line) const
    {
        constexpr int R = TTextLine::InkReach;
        return BoxOf(Line).adjusted(-R, -R, R, R);
    }

private:
    // Writes the Span of Line's glyphs, its pens from Origin, straight into Raster where their
    // masks can; the rest go to the batch for QPainter to draw.
    void StampGlyphs(const TRasterStamp &Raster, QPainter::RenderHints Hints, const TTextLine &Line,
                     TTextLine::TSpan Span, QPointF Origin, QRgb Pixel) const;

    QFont Face;
    TGlyphTable Glyphs;
    // Made as the lines are painted: one per glyph and sub-pixel place met.
    mutable TGlyphMasks Masks;
    int Ascent = 0;
    int Height = 0;
    TOverlayTexts Texts;
    std::array<TTextLine, TOverlayTexts::Count> Lines;  // each text's glyphs, in the texts' order
    std::uint64_t Revisions = 0;  // how often the lines were set, for their revisions
    std::array<const TTextLine *, TOverlayTexts::Count> VisibleLines{};
    std::size_t VisibleCount = 0;
    // The glyphs of consecutive lines in one colour, drawn as one run: each run drawn costs
    // about as much as two glyphs. Kept from paint to paint for their storage.
    mutable QList<quint32> BatchGlyphs;
    mutable QList<QPointF> BatchPens;
    mutable QGlyphRun Batch;
};
