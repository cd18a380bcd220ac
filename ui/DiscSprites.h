#pragma once

#include "Types.h"

#include <QImage>

#include <vector>

// Each disc drawn once into an image of its own and stamped from then on: the same pixels as
// drawing the ellipse in place, for a fraction of the cost.
class TDiscSprites {
public:
    // The disc's box starts this far inside its image.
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

// The disc of radius R in Color, outlined and filled, in the box (L, T) to (L + 2R, T + 2R)
// that excludes its right and bottom edges.
void DrawDisc(QPainter &Canvas, int L, int T, int R, TColor Color);
