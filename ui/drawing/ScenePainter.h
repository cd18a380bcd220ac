#pragma once

#include "Scene.h"

#include <QPen>
#include <QRect>
#include <QSize>

#include <array>

class QPainter;
class TDiscSprites;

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

// White background, the chain's line, the discs from tail to head and, in red-dot mode, the
// dot. With Within, only what meets that rectangle is drawn, the canvas being clipped to it.
void DrawScene(QPainter &Canvas, QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target,
               bool FollowCursor, TDiscSprites &Discs, const QRect &Within = QRect());
