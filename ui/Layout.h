#pragma once

#include <QRect>
#include <QSize>

// The panel with the check boxes, in logical pixels: where it sits at design size, and its
// distance to the right edge, which it keeps as the window is resized.
inline constexpr QRect PanelGeometry(273, 7, 170, 26);
inline constexpr int PanelRightGap = 556 - 273 - 170;  // 113

// The smallest client area, in logical pixels: the panel whole where its distance to the
// right edge puts it, and with it both check boxes.
inline constexpr QSize SmallestClientSize(PanelRightGap + PanelGeometry.width(), PanelGeometry.bottom() + 1);
