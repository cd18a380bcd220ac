#pragma once

#include "Damage.h"
#include "OverlayPainter.h"

#include <QFont>
#include <QRawFont>

#include <string>

// Where the overlay lines go and the boxes their ink stays inside, in the font they are
// drawn in, without drawing them.
class TLineBoxes {
public:
    void Use(const QFont &Font);
    int Width(const std::string &Text) const;
    QRect Box(const std::string &Text, QPoint TopLeft) const;

private:
    QFont Current;
    QRawFont Raw;
    int Height = 0;
    bool Ready = false;
};

// What a paint with these inputs shows, read without painting.
TFrameShown FrameShown(const TOverlayInput &In, bool Dot, const QFont &Font, TLineBoxes &Boxes);
