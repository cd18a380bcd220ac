#pragma once

#include "DiscSprites.h"
#include "Scene.h"

#include <QPen>
#include <QRect>
#include <QSize>

#include <array>
#include <utility>
#include <vector>

class QPainter;

// 12 for chasers 0 to 5, then 10, 8, 6 and 4 toward the tail.
constexpr int DiscRadius(int K) { return 2 * (11 - K) < 12 ? 2 * (11 - K) : 12; }
// The red dot reaches this far from its centre, on each side.
constexpr int DotHalf = 2;

// The boxes a disc and the dot can draw into, with a pixel of room on every side: at a
// fractional device pixel ratio a device pixel of theirs may straddle the edge of their box.
QRect DiscBox(const TChaser &C, int Index);
QRect DotBox(TPoint Target);

// Pens draw aliased and one pixel wide; a flat cap leaves a line's end point out.
QPen PenOf(TColor C);

// Paints the scene, keeping from frame to frame what it makes once: the discs' sprites and
// the chain's pens.
class TScenePainter {
public:
    // White background, the chain's line, the discs from tail to head and, in red-dot mode, the
    // dot. With Within, only what meets that rectangle is drawn, the canvas being clipped to it.
    void Draw(QPainter &Canvas, QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target,
              bool FollowCursor, const QRect &Within = QRect());

private:
    // The pen for a segment of colour C, made once for each colour met: a pen made for every
    // segment costs a fifth of drawing it. Valid until the next call.
    const QPen &ChainPen(TColor C);
    void DrawChainLine(QPainter &Canvas, const std::array<TChaser, ChaserCount> &Chain, const QRect &Within);
    void DrawDiscs(QPainter &Canvas, const std::array<TChaser, ChaserCount> &Chain, const QRect &Within);

    TDiscSprites Discs;
    std::vector<std::pair<TColor, QPen>> Pens;
};
