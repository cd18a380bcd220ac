#include "DiscSprites.h"

#include "ScenePainter.h"

#include <QPainter>

void DrawDisc(QPainter &Canvas, int L, int T, int R, TColor Color)
{
    Canvas.setPen(PenOf(Color));
    Canvas.setBrush(ToQColor(Color));
    Canvas.drawEllipse(OutlineBox(L, T, L + 2 * R, T + 2 * R));
}

const QImage &TDiscSprites::For(int Radius, TColor Color, qreal DevicePixelRatio)
{
    for (const TEntry &E : Entries)
        if (E.Radius == Radius && E.Color == Color && E.Ratio == DevicePixelRatio)
            return E.Image;
    // Few distinct discs exist at a time; a stale set is dropped rather than grown without end.
    if (Entries.size() >= 64)
        Entries.clear();

    // A pixel of margin all round: scaled up, the outline reaches half a pixel outside the box.
    const int Side = qCeil((2 * Radius + 2 * SpriteMargin) * DevicePixelRatio);
    QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    Image.setDevicePixelRatio(DevicePixelRatio);
    Image.fill(Qt::transparent);
    QPainter Canvas(&Image);
    DrawDisc(Canvas, SpriteMargin, SpriteMargin, Radius, Color);
    Canvas.end();
    Entries.push_back(TEntry{Radius, Color, DevicePixelRatio, std::move(Image)});
    return Entries.back().Image;
}
