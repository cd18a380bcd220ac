#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>
#include <vector>

// How close an edge of the frame comes to one of the work area's before it snaps there: closer
// than this, in pixels.
constexpr int SnapDistance = 10;

// Where a window whose frame is Frame belongs once its edges snap to those of its screen's
// WorkArea (the screen less the panels), when closer than Distance pixels. Where no panel
// reserves space on a side, the work area's edge there is the screen's; where one does, the
// frame meets the panel instead of sliding under it.
QPoint SnapToEdges(const QRect &Frame, const QRect &WorkArea, int Distance);

// The top left of a frame of size Outer centred on Screen, no further left or up than the
// screen's own top left. Safe from overflow for any sizes.
QPoint CentredFramePosition(const QRect &Screen, const QSize &Outer);

// Where a frame that has less than half of itself on the Areas (the screens' work areas), or
// its top edge on none of them, goes: inside the area that holds most of it, or the first
// area when none holds any of it, as far in as its size allows. Nothing when the frame is on
// the areas enough to be used.
std::optional<QPoint> BroughtBackOnScreen(const QRect &Frame, const std::vector<QRect> &Areas);

// A screen as the toolkit lays the desktop out: its top left is the same in device and logical
// pixels, and its size in logical pixels is its size in device pixels divided by its Ratio.
struct TScreenScale {
    QRect Logical;
    double Ratio = 1;
};
// The screen that holds Device, a point the X server tells in device pixels, as the toolkit
// finds the screen that maps a window's place; Fallback (the window's own screen) where none does.
const TScreenScale &ScreenAtDevicePoint(const QPoint &Device, const std::vector<TScreenScale> &Screens,
                                        const TScreenScale &Fallback);
// Device, a rectangle in device pixels, in Screen's logical pixels: scaled about that screen's
// top left. Divided about the desktop's origin instead, a frame on a screen beside the first at
// a ratio of its own would be read on another screen.
QRect InLogicalPixels(const QRect &Device, const TScreenScale &Screen);

// The corner of the screen a position of -geometry counts from: X11 counts a negative offset
// from the right or bottom edge, to the frame's.
struct TCornerPlace {
    bool FromRight = false;
    bool FromBottom = false;
    QPoint Offset;
};
// From the arguments the process was started with; nothing when no -geometry with a position
// counted from the right or bottom was among them.
std::optional<TCornerPlace> CornerPlaceIn(const std::vector<std::string> &Arguments);
// Where a frame of size Outer goes on Screen for such a place.
QPoint CornerPlaceOn(const TCornerPlace &Place, const QRect &Screen, const QSize &Outer);
