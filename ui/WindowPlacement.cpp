#include "WindowPlacement.h"

#include "ScreenSnap.h"
#include "WmReadings.h"
#include "XcbLink.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int SnapDistance = 10;
// How often the pointer's buttons are looked at while a window manager's own move may have
// refused or misplaced a snap.
constexpr int ReleasePollMs = 50;
constexpr Qt::WindowStates Sized = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

TWindowPlacement::TWindowPlacement(QWidget &Window, QSize OuterGuess) : Window(Window), OuterGuess(OuterGuess)
{
    SnapLater.setSingleShot(true);
    SnapLater.setInterval(0);
    FitLater.setSingleShot(true);
    FitLater.setInterval(0);
    connect(&SnapLater, &QTimer::timeout, this, &TWindowPlacement::SnapToScreen);
    connect(&FitLater, &QTimer::timeout, this, &TWindowPlacement::FitToDesktop);
    ReleaseWatch.setInterval(ReleasePollMs);
    connect(&ReleaseWatch, &QTimer::timeout, this, &TWindowPlacement::SnapOnceReleased);
}

void TWindowPlacement::Start()
{
    for (QScreen *Screen : QGuiApplication::screens())
        WatchScreen(Screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *Screen) {
        WatchScreen(Screen);
        ScreensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &TWindowPlacement::ScreensChanged);
    FitToDesktop();
}

void TWindowPlacement::Shown()
{
    if (Centred)
        return;
    Centred = true;
    GuessedAt = CentreOnScreen();
    CentreGuessed = !FrameKnown();
    SizeWhenCentred = Window.size();
}

void TWindowPlacement::Placed()
{
    // The toolkit applies -geometry as it shows the window, after the centring, at any position
    // up to the limits of int, where the window's right and bottom edges would overflow: it is
    // brought back before its widget takes that position from it. Half of int's range leaves
    // room for any window's size, which QWIDGETSIZE_MAX bounds, and frame.
    QWindow *Handle = Window.windowHandle();
    if (Handle == nullptr)
        return;
    const QPoint At = Handle->framePosition();
    const QScreen *On = Handle->screen();
    if (On != nullptr && (std::abs(At.x()) > INT_MAX / 2 || std::abs(At.y()) > INT_MAX / 2)) {
        const QPoint To = On->availableGeometry().topLeft();
        Window.move(To);
        // The move placed the client area there; the frame goes there, its title bar on the screen.
        MoveFrameTo(To);
    }
    if (Window.windowState() != Qt::WindowNoState)
        return;
    // Until the window manager has told the frame, the centring's guess stands in for it.
    const QRect Outer = FrameKnown() ? Frame() : QRect(Frame().topLeft(), Frame().size().expandedTo(OuterGuess));
    std::vector<QRect> Areas;
    for (const QScreen *Screen : QGuiApplication::screens())
        Areas.push_back(Screen->availableGeometry());
    if (const auto To = BroughtBackOnScreen(Outer, Areas))
        MoveFrameTo(*To);
}

void TWindowPlacement::StateChanged(Qt::WindowStates From)
{
    // A snap still to come read the window as it was before the change.
    SnapLater.stop();
    ReleaseWatch.stop();
    if (StatesDropped)
        From &= ~Sized;
    StatesDropped = false;
    Moves.StateChanged(From, Window.windowState(), CoversWorkArea());
}

Qt::WindowStates TWindowPlacement::State() const
{
    return StatesDropped ? Window.windowState() & ~Sized : Window.windowState();
}

void TWindowPlacement::ReadStates()
{
    const QWindow *Handle = Window.windowHandle();
    const auto Server = Handle != nullptr ? ReadServerWindow(*Handle) : std::nullopt;
    if (!Server)
        return;
    const Qt::WindowStates Known = Window.windowState();
    // Only a state the toolkit holds can be one it has missed the end of.
    const bool Dropped = (Known & Sized) && Server->Normal;
    if (Dropped == StatesDropped)
        return;
    SnapLater.stop();
    ReleaseWatch.stop();
    StatesDropped = Dropped;
    Moves.StateChanged(Dropped ? Known : Known & ~Sized, State(), CoversWorkArea());
}

bool TWindowPlacement::Resized()
{
    Moves.Resized(Window.pos());
    // Maximised and full screen, the size is the window manager's.
    if (State() != Qt::WindowNoState)
        return true;
    // Where no window manager holds the size to its bounds, the window does it itself.
    const QSize Bounded = Window.size().boundedTo(Window.maximumSize()).expandedTo(Window.minimumSize());
    if (Bounded == Window.size())
        return true;
    Window.resize(Bounded);
    return false;
}

QRect TWindowPlacement::Frame() const
{
    // The window's own reading, not the widget's: the widget keeps the frame it saw at the
    // last move or resize, which may be one the window manager was still building.
    const QWindow *Handle = Window.windowHandle();
    return Handle != nullptr ? Handle->frameGeometry() : Window.frameGeometry();
}

const QScreen *TWindowPlacement::ScreenOf(const QRect &Outer) const
{
    const QScreen *On = QGuiApplication::screenAt(Outer.center());
    return On != nullptr ? On : Window.screen();
}

bool TWindowPlacement::CoversWorkArea() const
{
    const QRect Outer = Frame();
    const QScreen *On = ScreenOf(Outer);
    if (On == nullptr)
        return false;
    const QSize Area = On->availableGeometry().size();
    return Outer.width() >= Area.width() && Outer.height() >= Area.height();
}

bool TWindowPlacement::FrameKnown() const
{
    const QRect Outer = Frame();
    return Outer != Window.geometry() && Outer.contains(Window.geometry());
}

QPoint TWindowPlacement::CentreOnScreen()
{
    const QScreen *On = Window.screen();
    if (On == nullptr)
        return Window.pos();
    const QPoint To = CentredFramePosition(On->geometry(), FrameKnown() ? Frame().size() : OuterGuess);
    MoveFrameTo(To);
    return To;
}

void TWindowPlacement::NativeEvent(const QByteArray &EventType, void *Message)
{
    // A window manager that takes the last state off a window may delete the property rather
    // than empty it, which the toolkit does not read as a change: the window then reads it
    // itself, once the toolkit has had its turn at the event.
    if (EventType == "xcb_generic_event_t" &&
        (static_cast<const xcb_generic_event_t *>(Message)->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
        IsStateProperty(static_cast<const xcb_property_notify_event_t *>(Message)->atom))
        QTimer::singleShot(0, this, &TWindowPlacement::ReadStates);
    // The window manager tells the frame's extents in a property of the window, which the
    // toolkit reads but does not announce: looked at once the toolkit has read the property.
    if (CentreGuessed && EventType == "xcb_generic_event_t" &&
        (static_cast<const xcb_generic_event_t *>(Message)->response_type & ~0x80) == XCB_PROPERTY_NOTIFY)
        QTimer::singleShot(0, this, &TWindowPlacement::CentreOnceFrameKnown);
}

void TWindowPlacement::CentreOnceFrameKnown()
{
    if (!CentreGuessed)
        return;
    // Once the window manager has resized the window (maximised it, say), the centring is its.
    if (Window.size() != SizeWhenCentred || Window.windowState() != Qt::WindowNoState) {
        CentreGuessed = false;
        return;
    }
    if (!FrameKnown())
        return;
    CentreGuessed = false;
    // The guess put the client area or, as some window managers read it, the frame there;
    // anywhere else the window has been moved since, and stays.
    if (Window.geometry().topLeft() == GuessedAt || Frame().topLeft() == GuessedAt)
        CentreOnScreen();
    else
        // Placed elsewhere (by the command line, say) against a guess of the frame: the real
        // one may leave it mostly off the screens.
        FitLater.start();
}

void TWindowPlacement::MoveFrameTo(const QPoint &To)
{
    // A snap still to come would read the window where the toolkit guesses it is going, not
    // where the window manager puts it; this move's own event brings the next.
    SnapLater.stop();
    // Not move(): right after the window manager has told the frame's extents, the widget
    // still places its client area where the frame should go.
    if (QWindow *Handle = Window.windowHandle())
        Handle->setFramePosition(To);
    else
        Window.move(To);
}

void TWindowPlacement::Moved()
{
    if (!Window.isVisible())
        return;
    if (CentreGuessed) {
        CentreOnceFrameKnown();
        // The centring's own move is not snapped; a window manager without frames never
        // tells any, and its windows snap all the same.
        if (!CentreGuessed)
            return;
    }
    if (!Moves.MoveSnaps(Window.pos()))
        return;
    // After this move has been handled whole, so that the window's state and screen are those
    // that came with it.
    SnapLater.start();
}

void TWindowPlacement::SnapToScreen()
{
    if (State() != Qt::WindowNoState || !Window.isVisible() || Moves.Settling())
        return;
    QWindow *Handle = Window.windowHandle();
    if (Handle == nullptr)
        return;
    // The window manager may have changed the state or the size already, its events still on
    // their way: a snap now would send the size the window had.
    if (const auto Server = ReadServerWindow(*Handle)) {
        const QSize Size = Window.size() * Handle->devicePixelRatio();
        if (!Server->Normal || std::abs(Server->Size.width() - Size.width()) > 1 ||
            std::abs(Server->Size.height() - Size.height()) > 1)
            return;
    }
    const QRect Outer = Frame();
    const QScreen *On = ScreenOf(Outer);
    if (On == nullptr)
        return;
    // While the window manager moves the window itself, it may refuse the snap or place it
    // otherwise; once the button is up, the window is looked at again.
    if (PointerButtonHeld())
        ReleaseWatch.start();
    const QPoint To = SnapToEdges(Outer, On->availableGeometry(), SnapDistance);
    if (To == Outer.topLeft())
        return;
    SnapLater.stop();
    // The client area's place, not the frame's: a window manager whose frame has borders it
    // does not draw counts them in where it is told the frame's place, but not the client's.
    Handle->setPosition(To + (Window.geometry().topLeft() - Outer.topLeft()));
}

void TWindowPlacement::SnapOnceReleased()
{
    if (PointerButtonHeld())
        return;
    ReleaseWatch.stop();
    SnapToScreen();
}

void TWindowPlacement::WatchScreen(QScreen *Screen)
{
    connect(Screen, &QScreen::geometryChanged, this, &TWindowPlacement::ScreensChanged);
    connect(Screen, &QScreen::availableGeometryChanged, this, &TWindowPlacement::ScreensChanged);
}

void TWindowPlacement::ScreensChanged()
{
    // Once the toolkit has moved the window to the screen it now belongs to.
    FitLater.start();
}

// A screen's size in logical pixels is its size in device pixels divided by its ratio and
// rounded: rounded up (1024 at 2.5 is 409.6, so 410), it lets the window grow a device pixel
// past the screen. Where the server tells the screen's size in device pixels, the bound is
// that size divided and rounded down.
QSize TWindowPlacement::DeviceBound(const QSize &Logical) const
{
    const TDeviceSize Device = XScreenDeviceSize();
    const QScreen *Screen = Window.screen();
    if (Device.Width <= 0 || Device.Height <= 0 || Screen == nullptr)
        return Logical;
    const qreal Ratio = Screen->devicePixelRatio();
    return Logical.boundedTo(QSize(static_cast<int>(std::floor(Device.Width / Ratio)),
                                   static_cast<int>(std::floor(Device.Height / Ratio))));
}

void TWindowPlacement::FitToDesktop()
{
    // The window can grow to what all screens together show, and no further: that bounds
    // the backing store and every image drawn at device resolution.
    QRect Desktop;
    std::vector<QRect> Areas;
    for (const QScreen *Screen : QGuiApplication::screens()) {
        // Whole screens, not their work areas: a full-screen window covers the panels.
        Desktop |= Screen->geometry();
        Areas.push_back(Screen->availableGeometry());
    }
    if (Desktop.isEmpty())
        return;
    Window.setMaximumSize(DeviceBound(Desktop.size()));
    if (!Window.isVisible() || State() != Qt::WindowNoState || Moves.Settling())
        return;
    if (const auto To = BroughtBackOnScreen(Frame(), Areas))
        MoveFrameTo(*To);
}
