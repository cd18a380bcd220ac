#pragma once

#include "Types.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <vector>

// A QRect's pixels in edges one past the last column and row.
inline TRect EdgesOf(const QRect &Box) { return TRect{Box.left(), Box.top(), Box.right() + 1, Box.bottom() + 1}; }

// The smallest box that holds both.
inline TRect UnionOf(const TRect &A, const TRect &B)
{
    return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom)};
}

// Covers the boxes it is given with a few pairwise disjoint rectangles, keeping its storage
// from call to call so that a tick allocates nothing once the first few have sized it.
class TBoxMerge {
public:
    // Starts a new set of boxes, each cut to Clip as it comes.
    void Start(const TRect &Clip);

    // A box joins one of the few groups made just before it, so boxes that lie together
    // should come one after the other.
    void Add(const TRect &Box);
    void Add(const QRect &Box);

    // At most MaxCount pairwise disjoint rectangles covering every box added since Start, as cut,
    // none when none was. Valid until the next Start.
    const std::vector<QRect> &Merged(int MaxCount);

private:
    // A group's cheapest partner among those after it.
    struct TPartner {
        std::int64_t Cost;
        std::size_t With;
    };

    void FindPartner(std::size_t I);

    TRect Clip{};
    // An empty group is one merged into another.
    std::vector<TRect> Groups;
    std::vector<TPartner> Partners;
    std::vector<QRect> Result;
};
