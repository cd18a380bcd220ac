#pragma once

#include "BoxMerge.h"
#include "FrameShown.h"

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
    const std::vector<QRect> &Between(const TFrameShown &Before, const TFrameShown &Now);

private:
    void AddIfChanged(const QRect &Before, const QRect &Now, bool Changed);
    void AddChain(const TFrameShown &Before, const TFrameShown &Now);
    void AddLine(const TLineShown &Before, const TLineShown &Now);

    TBoxMerge Boxes;
    std::vector<QRect> Whole;
};

QRegion RegionOf(const std::vector<QRect> &Boxes);
