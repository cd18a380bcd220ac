/*
 * Works out a snapped top-left corner, each axis on its own; left and top are tested first and win
 * when both ends are near.
 */
#include "ScreenSnap.h"

#include <cstdlib>

QPoint SnapToEdges(const QRect &Frame, const QRect &Screen, const QRect &WorkArea, int Distance)
{
    QPoint To = Frame.topLeft();
    // QRect's right() and bottom() are the last pixel inside; edges are one beyond.
    const int Right = Frame.x() + Frame.width();
    const int Bottom = Frame.y() + Frame.height();
    const int WorkRight = WorkArea.x() + WorkArea.width();
    const int WorkBottom = WorkArea.y() + WorkArea.height();

    // Strictly closer, on either side of the edge: with Distance 10, a gap of 9 snaps and one of
    // 10 does not.
    if (std::abs(Frame.x() - Screen.x()) < Distance)
        To.setX(Screen.x());
    else if (std::abs(Right - WorkRight) < Distance)
        To.setX(WorkRight - Frame.width());
    if (std::abs(Frame.y() - Screen.y()) < Distance)
        To.setY(Screen.y());
    else if (std::abs(Bottom - WorkBottom) < Distance)
        To.setY(WorkBottom - Frame.height());
    return To;
}
