#pragma once

#include "BoxMerge.h"
#include "FrameContent.h"

#include <QRect>
#include <QRegion>

#include <vector>

// The most rectangles a repaint is merged to: each is a request of its own to the display,
// while a single bounding box would bring back most of the pixels that did not change.
inline constexpr int MaxDamageRects = 4;

// Finds the rectangles between two frames.
class TDamage {
public:
    // Disjoint rectangles, at most MaxDamageRects, in paint-box pixels, outside which the
    // frame Now shows exactly what Before did; none when the two frames are the same. Valid
    // until the next call.
    const std::vector<QRect> &Between(const TFrameContent &Before, const TFrameContent &Now);

private:
    void AddIfChanged(const QRect &Before, const QRect &Now, bool Changed);
    void AddChain(const TFrameContent &Before, const TFrameContent &Now);
    void AddLine(const TLineContent &Before, const TLineContent &Now);

    TBoxMerge Boxes;
    std::vector<QRect> WholeSurface;  // the one box of a frame whose size changed
};

QRegion RegionOf(const std::vector<QRect> &Boxes);
