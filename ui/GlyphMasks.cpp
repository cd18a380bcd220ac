#include "GlyphMasks.h"

#include <QGlyphRun>
#include <QImage>
#include <QList>

#include <cmath>

namespace {

// A device coordinate in the engine's 26.6 fixed point, which places a glyph at the floor of
// its x and the nearest row to its y.
int Fixed(qreal V) { return static_cast<int>(std::floor(V * 64)); }
int FloorOf(int F) { return F >> 6; }
int RoundOf(int F) { return (F + 32) >> 6; }

// Room round a glyph's box for the pixels its hinting moves out of it.
constexpr int Pad = 3;

}  // namespace

void TGlyphMasks::Reset(const QRawFont &NewFont)
{
    Font = NewFont;
    Masks.clear();
}

bool TGlyphMasks::Stamp(const TRasterStamp &Raster, QPainter::RenderHints Hints, quint32 Glyph, QPointF Position,
                        quint32 Pixel)
{
    const QTransform &T = Raster.Transform();
    if (T.m11() != Scale || Hints != MadeWith) {
        Masks.clear();
        Scale = T.m11();
        MadeWith = Hints;
    }
    const QPointF Device = T.map(Position);
    const int X = Fixed(Device.x()), Y = Fixed(Device.y());
    const std::uint64_t Key = std::uint64_t{Glyph} | std::uint64_t(X & 63) << 32 | std::uint64_t(Y & 63) << 38;
    auto Found = Masks.find(Key);
    if (Found == Masks.end()) {
        if (Masks.size() >= MaskLimit)
            Masks.clear();
        Found = Masks.emplace(Key, Render(Glyph, X & 63, Y & 63)).first;
    }
    if (!Found->second.Stampable)
        return false;
    Raster.Fill(QPoint(FloorOf(X), RoundOf(Y)), Found->second.Runs, Pixel);
    return true;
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
    // PhaseY 64ths past it; a 1024th more, so that scaling back cannot land a 64th short.
    const QPointF Pen((-Left + (PhaseX + 1.0 / 16) / 64) / Scale, (-Top + (PhaseY + 1.0 / 16) / 64) / Scale);
    QPainter Painter(&Image);
    Painter.setRenderHints(Painter.renderHints(), false);
    Painter.setRenderHints(MadeWith, true);
    const QTransform &T = Painter.deviceTransform();
    const QPointF Device = T.map(Pen);
    const int X = Fixed(Device.x()), Y = Fixed(Device.y());
    if ((X & 63) != PhaseX || (Y & 63) != PhaseY || T.type() > QTransform::TxScale)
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
