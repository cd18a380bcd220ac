#pragma once

#include "Types.h"

#include <QImage>

#include <vector>

// Each disc rasterised once into an image of its own and stamped from then on. The disc of
// radius R covers the box from its centre - R to its centre + R, right and bottom edges
// excluded: the pixels whose centres lie inside the circle, at device resolution. Ours because
// Qt's aliased fills are not that disc: at a ratio of 2 fillPath of the ellipse loses 8 to 16
// device pixels a disc and drawEllipse adds its outline round it. One image serves a ratio,
// so at a fractional ratio the disc may sit up to half a device pixel off its centre.
class TDiscSprites {
public:
    // The disc's box starts this far inside its image, in pixels.
    static constexpr int SpriteMargin = 1;

    const QImage &For(int Radius, TColor Color, qreal DevicePixelRatio);

private:
    struct TEntry {
        int Radius;
        TColor Color;
        qreal Ratio;
        QImage Image;
    };
    std::vector<TEntry> Entries;
};
