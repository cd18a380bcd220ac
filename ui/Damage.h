#pragma once

#include "Scene.h"

#include <QColor>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <array>
#include <string>
#include <vector>

// One overlay line as a frame shows it: what it says, in which colour, and the box its ink
// stays inside. An empty box is a line not shown.
struct TLineShown {
    std::string Text;
    QColor Colour;
    QRect Box;

    bool operator==(const TLineShown &) const = default;
};

// What one frame of the paint box shows, reduced to what can change between two ticks.
struct TFrameShown {
    QSize Size;
    std::array<TChaser, ChaserCount> Chain{};
    bool Dot = false;
    TPoint Target;
    std::vector<TLineShown> Lines;
};

// The most rectangles a repaint is merged to: each is a request of its own to the display,
// while a single bounding box would bring back most of the pixels that did not change.
inline constexpr int MaxDamageRects = 4;

// Disjoint rectangles, in paint-box pixels, outside which the frame Now shows exactly what
// Before did; none when the two frames are the same.
std::vector<QRect> DamageBetween(const TFrameShown &Before, const TFrameShown &Now);
QRegion RegionOf(const std::vector<QRect> &Boxes);

// The boxes a disc, a chain segment and the dot can draw into; a segment is covered by small
// pieces along its length, not by one box over its whole span.
QRect DiscBox(const TChaser &C, int Index);
void AddSegmentBoxes(TPoint From, TPoint To, std::vector<QRect> &Boxes);
QRect DotBox(TPoint Target);

// Merges Boxes into at most MaxCount pairwise disjoint rectangles that cover them all, each
// merge the one that adds the least area.
std::vector<QRect> MergeBoxes(std::vector<QRect> Boxes, int MaxCount);
