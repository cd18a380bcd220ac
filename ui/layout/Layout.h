#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The design geometry, in logical pixels.

// The client area at design size, and the outer size that the design's frame gives it.
inline constexpr QSize DesignClientSize(556, 467);
inline constexpr QSize DesignOuterSize(564, 501);

// The panel with the check boxes: where it sits at design size, and its distance to the right
// edge, which it keeps as the window is resized. The check boxes' places are on the panel.
inline constexpr QRect PanelGeometry(273, 7, 170, 26);
inline constexpr int PanelRightGap = DesignClientSize.width() - PanelGeometry.left() - PanelGeometry.width();  // 113
inline constexpr QRect FollowCursorGeometry(11, 6, 94, 17);
inline constexpr QRect FreezeGeometry(107, 6, 56, 17);

// The smallest client area: the panel whole where its distance to the right edge puts it, and
// with it both check boxes.
inline constexpr QSize SmallestClientSize(PanelRightGap + PanelGeometry.width(), PanelGeometry.bottom() + 1);

// The overlay lines' text boxes: the MCP line's right end and top from the surface's right and
// bottom edges, the chaser lines' left edge, the first one's top from the bottom edge and the
// step to the next, and the performance line's top-left corner.
inline constexpr int MCPRightGap = 8;
inline constexpr int MCPFromBottom = 22;
inline constexpr int ChaserLinesLeft = 5;
inline constexpr int ChaserLinesFromBottom = 154;
inline constexpr int ChaserLineStep = 14;
inline constexpr QPoint PerformanceAt(5, 5);
