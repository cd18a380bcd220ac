#include "DiscSprites.h"

#include "ScenePainter.h"

#include <cmath>

namespace {

QImage Rasterise(int Radius, TColor Color, qreal Ratio)
{
    const int Side = static_cast<int>(std::ceil((2 * Radius + 2 * TDiscSprites::SpriteMargin) * Ratio));
    QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(Ratio);
    Image.fill(Qt::transparent);
    const QRgb Ink = ToQColor(Color).rgba();
    const double Centre = (TDiscSprites::SpriteMargin + Radius) * Ratio;
    const double R = Radius * Ratio;
    for (int Y = 0; Y < Side; ++Y) {
        const double DY = Y + 0.5 - Centre;
        if (std::abs(DY) >= R)
            continue;
        const double HalfWidth = std::sqrt(R * R - DY * DY);
        // Pixels whose centres lie strictly inside, as on the vertical axis.
        const int From = std::max(0, static_cast<int>(std::floor(Centre - HalfWidth - 0.5)) + 1);
        const int To = std::min(Side - 1, static_cast<int>(std::ceil(Centre + HalfWidth - 0.5)) - 1);
        auto *Row = reinterpret_cast<QRgb *>(Image.scanLine(Y));
        for (int X = From; X <= To; ++X)
            Row[X] = Ink;
    }
    return Image;
}

}  // namespace

const QImage &TDiscSprites::For(int Radius, TColor Color, qreal DevicePixelRatio)
{
    for (const TEntry &E : Entries)
        if (E.Radius == Radius && E.Color == Color && E.Ratio == DevicePixelRatio)
            return E.Image;
    // Few distinct discs exist at a time; a stale set is dropped rather than grown without end.
    if (Entries.size() >= 64)
        Entries.clear();
    Entries.push_back(TEntry{Radius, Color, DevicePixelRatio, Rasterise(Radius, Color, DevicePixelRatio)});
    return Entries.back().Image;
}
