#include "GlyphMasks.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>

#include <cmath>

TGlyphMasks::TGlyphMasks(const QRawFont &Raw, qreal DevicePixelRatio) : Raw(Raw), Ratio(DevicePixelRatio) {}

const TGlyphMasks::TMask &TGlyphMasks::For(quint32 Glyph)
{
    const auto Found = Masks.find(Glyph);
    if (Found != Masks.end())
        return Found->second;

    // Drawn alone at an integer origin well inside a transparent image, the same way a whole
    // line would draw it, then cut to its ink.
    const int Em = static_cast<int>(std::ceil(Raw.pixelSize()));
    const int Side = 4 * Em;
    QImage Image(QSize(Side, Side) * Ratio, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(Ratio);
    Image.fill(Qt::transparent);
    QGlyphRun Run;
    Run.setRawFont(Raw);
    Run.setGlyphIndexes({Glyph});
    Run.setPositions({QPointF(0, 0)});
    QPainter Canvas(&Image);
    Canvas.setPen(Qt::black);
    Canvas.drawGlyphRun(QPointF(Em, 2 * Em), Run);
    Canvas.end();

    const int OriginX = static_cast<int>(std::lround(Em * Ratio));
    const int OriginY = static_cast<int>(std::lround(2 * Em * Ratio));
    int L = Image.width(), T = Image.height(), R = -1, B = -1;
    for (int Y = 0; Y < Image.height(); ++Y) {
        const auto *Row = reinterpret_cast<const QRgb *>(Image.constScanLine(Y));
        for (int X = 0; X < Image.width(); ++X)
            if (qAlpha(Row[X]) != 0) {
                L = std::min(L, X);
                R = std::max(R, X);
                T = std::min(T, Y);
                B = std::max(B, Y);
            }
    }
    TMask Mask;
    if (R >= 0) {
        Mask.Left = L - OriginX;
        Mask.Top = T - OriginY;
        Mask.Width = R - L + 1;
        Mask.Height = B - T + 1;
        Mask.Alpha.resize(static_cast<std::size_t>(Mask.Width * Mask.Height));
        for (int Y = 0; Y < Mask.Height; ++Y) {
            const auto *Row = reinterpret_cast<const QRgb *>(Image.constScanLine(T + Y));
            for (int X = 0; X < Mask.Width; ++X)
                Mask.Alpha[static_cast<std::size_t>(Y * Mask.Width + X)] = static_cast<std::uint8_t>(qAlpha(Row[L + X]));
        }
    }
    return Masks.emplace(Glyph, std::move(Mask)).first->second;
}
