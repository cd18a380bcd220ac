#pragma once

#include "RasterStamp.h"

#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>

#include <bit>
#include <cstdint>
#include <vector>

// The pixels of each glyph of one raw font, rendered once by QPainter into an image for the
// scale, the render hints and the sub-pixel place on the device grid it is met at, and then
// written in any opaque colour where the raster engine would place that glyph: the pixels
// are QPainter's own. A glyph QPainter covers only in part there (a smoothed font or one
// hinted otherwise) is left to QPainter.
class TGlyphMasks {
public:
    // Forgets every mask, for another font.
    void Reset(const QRawFont &Font);

    // Writes Count glyphs, placed at Origin + Pens in the canvas's coordinates as a glyph run
    // places them, in the opaque Pixel; the glyphs that QPainter has to draw and their places
    // are appended to LeftGlyphs and LeftPens.
    void StampRun(const TRasterStamp &Raster, QPainter::RenderHints Hints, const quint32 *Glyphs, const QPointF *Pens,
                  qsizetype Count, QPointF Origin, quint32 Pixel, QList<quint32> &LeftGlyphs, QList<QPointF> &LeftPens);

private:
    struct TMask {
        bool Stampable = false;
        TRuns Runs;  // from the device pixel the engine anchors the glyph at
    };
    // Some glyphs at a few sub-pixel places each; a set grown past it, by many places of a
    // fractional scale, is dropped rather than grown without end.
    static constexpr std::size_t MaskLimit = 2048;
    // Open addressing, at most half full: a glyph and its place, 64ths of a pixel across and
    // down, to its mask. A glyph's places vary along a line whose advances are not whole.
    static constexpr std::size_t SlotCount = 2 * MaskLimit;
    // The first slot to look in for a key: Fibonacci hashing, the key times 2^64 over the golden
    // ratio, its top bits as many as a slot's number has.
    static constexpr std::size_t SlotOf(std::uint64_t Key)
    {
        static_assert((SlotCount & (SlotCount - 1)) == 0, "a slot's number is the hash's top bits");
        return static_cast<std::size_t>((Key * 0x9E3779B97F4A7C15u) >> (64 - std::countr_zero(SlotCount)));
    }
    struct TSlot {
        std::uint64_t Key = 0;  // one past the glyph and place; none when 0
        std::uint32_t Mask = 0;
    };
    TMask Render(quint32 Glyph, int PhaseX, int PhaseY) const;

    QRawFont Font;
    qreal Scale = 0;
    QPainter::RenderHints MadeWith;
    std::vector<TSlot> Slots;
    std::vector<TMask> Masks;
    // The glyphs with no ink at any place, such as the space, by glyph: skipped unlooked-up.
    std::vector<bool> Blank;
};
