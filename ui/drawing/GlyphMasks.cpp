#include "GlyphMasks.h"

#include <QGlyphRun>
#include <QImage>
#include <QList>

#include <algorithm>
#include <cmath>

namespace {

// A device coordinate in the engine's 26.6 fixed point, which places a glyph at the floor of
// its x and the nearest row to its y.
int Fixed(qreal V)
{
    const qreal F = V * 64;
    const int T = static_cast<int>(F);
    return T > F ? T - 1 : T;  // the floor, without a call for it
}
int FloorOf(int F) { return F >> 6; }
int RoundOf(int F) { return (F + 32) >> 6; }

// Past the blank glyphs of any font the overlays are set in, the space among them.
constexpr quint32 BlankLimit = 1 << 16;

// Room round a glyph's box for the pixels its hinting moves out of it. A glyph whose ink
// reaches the image's edge is left to QPainter, so too little room costs time, never pixels.
constexpr int Pad = 3;

// The pen is put this many 64ths past its place on the device grid, a 1024th of a device pixel,
// so that scaling it back cannot land it a 64th short.
constexpr double PenNudge = 1.0 / 16;

// A glyph's place on the device grid in the key, in 64ths across and down.
constexpr int PhaseBits = 6;
constexpr int PhaseMask = (1 << PhaseBits) - 1;

}  // namespace

void TGlyphMasks::Reset(const QRawFont &NewFont)
{
    Font = NewFont;
    Slots.assign(SlotCount, TSlot{});
    Masks.clear();
    Blank.clear();
}

void TGlyphMasks::StampRun(const TRasterStamp &Raster, QPainter::RenderHints Hints, const quint32 *Glyphs,
                           const QPointF *Pens, qsizetype Count, QPointF Origin, quint32 Pixel,
                           QList<quint32> &LeftGlyphs, QList<QPointF> &LeftPens)
{
    const QTransform &T = Raster.Transform();
    // Scale starts at 0, so that the first stamp makes the table.
    if (T.m11() != Scale || Hints != MadeWith) {
        Reset(Font);
        Scale = T.m11();
        MadeWith = Hints;
    }
    for (qsizetype I = 0; I < Count; ++I) {
        const quint32 Glyph = Glyphs[I];
        if (Glyph < Blank.size() && Blank[Glyph])
            continue;
        const QPointF Position = Origin + Pens[I];
        // As QTransform maps a point under a scale, without the call.
        const int X = Fixed(T.m11() * Position.x() + T.dx()), Y = Fixed(T.m22() * Position.y() + T.dy());
        const std::uint64_t Key = (std::uint64_t{Glyph} << (2 * PhaseBits) | std::uint64_t(X & PhaseMask) << PhaseBits |
                                   std::uint64_t(Y & PhaseMask)) + 1;
        std::size_t At = SlotOf(Key);
        while (Slots[At].Key != 0 && Slots[At].Key != Key)
            At = (At + 1) & (SlotCount - 1);
        if (Slots[At].Key == 0) {
            if (Masks.size() >= MaskLimit) {
                Reset(Font);
                At = SlotOf(Key);
            }
            Slots[At] = TSlot{Key, static_cast<std::uint32_t>(Masks.size())};
            Masks.push_back(Render(Glyph, X & PhaseMask, Y & PhaseMask));
        }
        const TMask &Mask = Masks[Slots[At].Mask];
        if (!Mask.Stampable) {
            LeftGlyphs.append(Glyph);
            LeftPens.append(Position);
        } else if (!Mask.Runs.Runs.empty())
            Raster.Fill(QPoint(FloorOf(X), RoundOf(Y)), Mask.Runs, Pixel);
        else if (Font.boundingRect(Glyph).isEmpty() && Glyph < BlankLimit) {
            Blank.resize(std::max<std::size_t>(Blank.size(), Glyph + 1));
            Blank[Glyph] = true;
        }
    }
}

TGlyphMasks::TMask TGlyphMasks::Render(quint32 Glyph, int PhaseX, int PhaseY) const
{
    TMask Mask;
    const QRectF Box = Font.boundingRect(Glyph);
    const int Left = static_cast<int>(std::floor(Box.left() * Scale)) - Pad;
    const int Top = static_cast<int>(std::floor(Box.top() * Scale)) - Pad;
    const int Width = static_cast<int>(std::ceil(Box.right() * Scale)) + Pad - Left;
    const int Height = static_cast<int>(std::ceil(Box.bottom() * Scale)) + Pad - Top;
    QImage Image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(Scale);
    Image.fill(Qt::transparent);
    // The pen on the device grid Left and Top pixels in from the image's corner, PhaseX and
    // PhaseY 64ths past it, nudged.
    const QPointF Pen((-Left + (PhaseX + PenNudge) / 64) / Scale, (-Top + (PhaseY + PenNudge) / 64) / Scale);
    QPainter Painter(&Image);
    Painter.setRenderHints(Painter.renderHints(), false);
    Painter.setRenderHints(MadeWith, true);
    const QTransform &T = Painter.deviceTransform();
    const QPointF Device = T.map(Pen);
    const int X = Fixed(Device.x()), Y = Fixed(Device.y());
    if ((X & PhaseMask) != PhaseX || (Y & PhaseMask) != PhaseY || T.type() > QTransform::TxScale)
        return Mask;
    QGlyphRun Run;
    Run.setRawFont(Font);
    Run.setGlyphIndexes(QList<quint32>{Glyph});
    Run.setPositions(QList<QPointF>{Pen});
    Painter.setPen(Qt::black);
    Painter.drawGlyphRun(QPointF(0, 0), Run);
    Painter.end();

    const QPoint Anchor(FloorOf(X), RoundOf(Y));
    for (int Row = 0; Row < Height; ++Row) {
        const auto *Line = reinterpret_cast<const QRgb *>(Image.constScanLine(Row));
        for (int Column = 0; Column < Width;) {
            const int A = qAlpha(Line[Column]);
            if (A != 0 && A != 255)
                return Mask;  // smoothed: QPainter's to blend
            if (A == 0) {
                ++Column;
                continue;
            }
            // Ink on the image's edge may have been cut off.
            if (Row == 0 || Row == Height - 1 || Column == 0)
                return Mask;
            const int From = Column;
            while (Column < Width && qAlpha(Line[Column]) == 255)
                ++Column;
            if (Column == Width)
                return Mask;
            Mask.Runs.Add(Row - Anchor.y(), From - Anchor.x(), Column - Anchor.x());
        }
    }
    Mask.Stampable = true;
    return Mask;
}
