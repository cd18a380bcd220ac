#pragma once

#include <QPoint>
#include <QRect>

// Where a window whose frame is Frame belongs once its edges snap: left and top to the
// screen's edges, right and bottom to the work area's, when closer than Distance pixels.
QPoint SnapToEdges(const QRect &Frame, const QRect &Screen, const QRect &WorkArea, int Distance);
