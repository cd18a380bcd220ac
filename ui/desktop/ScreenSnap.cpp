/*
 * Works out window positions by arithmetic alone: snapped to a work area's edges, centred, brought
 * back onto the screens, or counted from a screen corner given on the command line. Nothing here
 * moves a window or keeps state; the caller gets a position, or nothing where none is called for.
 * Rectangles in device pixels pass through ScreenAtDevicePoint and then InLogicalPixels, so that
 * they can be compared with logical screen areas.
 */
#include "ScreenSnap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

std::int64_t AreaOf(const QRect &R) { return R.isEmpty() ? 0 : std::int64_t{R.width()} * R.height(); }

// From Position, the least shift that puts [Position, Position + Length) inside [From, From + Span),
// or From when it is too long to fit.
int Inside(int Position, int Length, int From, int Span)
{
    // The furthest start that still fits: From 0, Span 1920 and Length 800 give 1120, so Position
    // 1500 becomes 1120 and -50 becomes 0.
    const std::int64_t Last = std::int64_t{From} + Span - Length;
    if (Last < From)
        return From;
    return static_cast<int>(std::clamp<std::int64_t>(Position, From, Last));
}

}  // namespace

QPoint SnapToEdges(const QRect &Frame, const QRect &WorkArea, int Distance)
{
    // Each axis is settled by itself, left and top first. A frame 800 wide at x 1115 in a work
    // area from 0 to 1920 ends at 1915, so x becomes 1120.
    QPoint To = Frame.topLeft();
    // QRect's right() and bottom() are the last pixel inside; edges are one beyond.
    const int Right = Frame.x() + Frame.width();
    const int Bottom = Frame.y() + Frame.height();
    const int WorkRight = WorkArea.x() + WorkArea.width();
    const int WorkBottom = WorkArea.y() + WorkArea.height();

    // A frame wider or taller than the work area does not snap its right or bottom edge
    // there: that would push its left or top edge, and the title bar, out of the area.
    if (std::abs(Frame.x() - WorkArea.x()) < Distance)
        To.setX(WorkArea.x());
    else if (std::abs(Right - WorkRight) < Distance && WorkRight - Frame.width() >= WorkArea.x())
        To.setX(WorkRight - Frame.width());
    if (std::abs(Frame.y() - WorkArea.y()) < Distance)
        To.setY(WorkArea.y());
    else if (std::abs(Bottom - WorkBottom) < Distance && WorkBottom - Frame.height() >= WorkArea.y())
        To.setY(WorkBottom - Frame.height());
    return To;
}

const TScreenScale &ScreenAtDevicePoint(const QPoint &Device, const std::vector<TScreenScale> &Screens,
                                        const TScreenScale &Fallback)
{
    for (const TScreenScale &Screen : Screens) {
        // A logical 1920x1080 at ratio 2 covers 3840x2160 device pixels from the same top left.
        const QRect InDevice(Screen.Logical.topLeft(), (QSizeF(Screen.Logical.size()) * Screen.Ratio).toSize());
        if (InDevice.contains(Device))
            return Screen;
    }
    // The result refers into Screens or to Fallback, so both must outlive its use.
    return Fallback;
}

QRect InLogicalPixels(const QRect &Device, const TScreenScale &Screen)
{
    if (Screen.Ratio == 1)
        return Device;
    const QPointF Origin = Screen.Logical.topLeft();
    // At ratio 2 on a screen starting at x 1920, device x 2120 becomes 1920 + 200 / 2 = 2020.
    return QRectF(Origin + (QPointF(Device.topLeft()) - Origin) / Screen.Ratio, QSizeF(Device.size()) / Screen.Ratio)
        .toRect();
}

QPoint CentredFramePosition(const QRect &Screen, const QSize &Outer)
{
    // Half the spare room, 560 for a frame 800 wide on 1920; a frame larger than the screen makes
    // it negative, hence the floor of 0.
    const std::int64_t Left = std::max<std::int64_t>(0, (std::int64_t{Screen.width()} - Outer.width()) / 2);
    const std::int64_t Top = std::max<std::int64_t>(0, (std::int64_t{Screen.height()} - Outer.height()) / 2);
    return {static_cast<int>(std::min<std::int64_t>(Screen.x() + Left, INT32_MAX)),
            static_cast<int>(std::min<std::int64_t>(Screen.y() + Top, INT32_MAX))};
}

std::optional<QPoint> BroughtBackOnScreen(const QRect &Frame, const std::vector<QRect> &Areas)
{
    if (Areas.empty() || Frame.isEmpty())
        return std::nullopt;
    // Summed over the areas, so a frame split evenly across two screens still counts as wholly
    // shown.
    std::int64_t Shown = 0;
    const QRect *Best = &Areas.front();
    std::int64_t BestShown = 0;
    bool TopShown = false;
    const QRect TopRow(Frame.x(), Frame.y(), Frame.width(), 1);
    for (const QRect &Area : Areas) {
        const std::int64_t Part = AreaOf(Frame & Area);
        Shown += Part;
        TopShown = TopShown || TopRow.intersects(Area);
        // Strictly more, so a tie keeps the earlier area and a frame on none keeps the first.
        if (Part > BestShown) {
            BestShown = Part;
            Best = &Area;
        }
    }
    // The top edge carries the title bar, by which the window is moved.
    if (2 * Shown >= AreaOf(Frame) && TopShown)
        return std::nullopt;
    return QPoint(Inside(Frame.x(), Frame.width(), Best->x(), Best->width()),
                  Inside(Frame.y(), Frame.height(), Best->y(), Best->height()));
}

std::optional<TCornerPlace> CornerPlaceIn(const std::vector<std::string> &Arguments)
{
    std::optional<std::string> Given;
    // The last option given wins, and one with no value after it is ignored.
    for (std::size_t I = 0; I + 1 < Arguments.size(); ++I)
        if (Arguments[I] == "-geometry" || Arguments[I] == "--geometry")
            Given = Arguments[I + 1];
    if (!Given)
        return std::nullopt;
    // [=][W{xX}H]{+-}X{+-}Y: the offsets follow the first sign.
    const std::size_t First = Given->find_first_of("+-");
    if (First == std::string::npos)
        return std::nullopt;
    const std::size_t Second = Given->find_first_of("+-", First + 1);
    if (Second == std::string::npos)
        return std::nullopt;
    TCornerPlace Place;
    // For 800x600-10+20 the signs are at 7 and 10, giving 10 from the right and 20 from the top.
    Place.FromRight = (*Given)[First] == '-';
    Place.FromBottom = (*Given)[Second] == '-';
    if (!Place.FromRight && !Place.FromBottom)
        return std::nullopt;
    // An offset with no digits, as in --5+0, or one beyond int makes stoi throw, and the whole
    // place is dropped.
    try {
        Place.Offset = QPoint(std::stoi(Given->substr(First + 1, Second - First - 1)), std::stoi(Given->substr(Second + 1)));
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return Place;
}

QPoint CornerPlaceOn(const TCornerPlace &Place, const QRect &Screen, const QSize &Outer)
{
    const auto Along = [](bool FromFar, int Offset, int From, int Span, int Length) {
        // From the far edge, 1920 - 10 - 800 puts the frame at 1110.
        const std::int64_t At = FromFar ? std::int64_t{From} + Span - Offset - Length : std::int64_t{From} + Offset;
        return static_cast<int>(std::clamp<std::int64_t>(At, INT32_MIN, INT32_MAX));
    };
    return {Along(Place.FromRight, Place.Offset.x(), Screen.x(), Screen.width(), Outer.width()),
            Along(Place.FromBottom, Place.Offset.y(), Screen.y(), Screen.height(), Outer.height())};
}
