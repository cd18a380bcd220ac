#pragma once

#include "GlyphMasks.h"
#include "GlyphTable.h"
#include "Scene.h"
#include "TextLine.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

// The three text overlays, drawn in the canvas's font over the scene. Holds only the lines it
// reuses from paint to paint.
class TOverlayPainter {
public:
    void Draw(QPainter &Canvas, const TOverlayInput &In);

    // Formats and places the lines the input shows; a line whose input did not change keeps its
    // text, and one whose text did not change keeps its glyphs.
    void Lay(const TOverlayInput &In, const QFont &Font);
    // Draws the lines as last laid; with Within, only the glyphs whose ink meets that rectangle.
    void Paint(QPainter &Canvas, const QRect &Within = QRect()) const;

    // The lines shown by the last Lay in drawing order, each with its text, colour and place.
    std::span<const TTextLine *const> Shown() const { return std::span(ShownLines.data(), ShownCount); }
    // The text box of a shown line in paint-surface pixels.
    QRect BoxOf(const TTextLine &Line) const { return Line.Box(Height); }
    // The box a shown line's ink stays inside: a glyph of some fonts reaches past its advance
    // and its descent.
    QRect InkBoxOf(const TTextLine &Line) const
    {
        constexpr int R = TTextLine::InkReach;
        return BoxOf(Line).adjusted(-R, -R, R, R);
    }

private:
    void Show(TTextLine &Line, QPoint TopLeft, const QColor &Colour);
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
    TTextLine MCPLine;
    std::array<TTextLine, ChaserCount> ChaserLines;
    TTextLine PerformanceLine;
    // What each line's text was last formatted from.
    std::optional<TPoint> MCPFrom;
    std::array<std::optional<std::pair<std::int64_t, std::int64_t>>, ChaserCount> ChaserFrom;
    std::optional<std::pair<std::int32_t, std::uint32_t>> PerformanceFrom;
    std::string SeparatorFrom;
    std::array<const TTextLine *, ChaserCount + 2> ShownLines{};
    std::size_t ShownCount = 0;
    // The glyphs of consecutive lines in one colour, drawn as one run: each run drawn costs
    // about as much as two glyphs. Kept from paint to paint for their storage.
    mutable QList<quint32> BatchGlyphs;
    mutable QList<QPointF> BatchPens;
    mutable QGlyphRun Batch;
};
