#include "WindowPlacement.h"

#include "ScreenSnap.h"
#include "WmReadings.h"
#include "XcbLink.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int SnapDistance = 10;
// How often the pointer's buttons are looked at while the user may still be moving the window.
constexpr int ReleasePollMs = 50;
// How far from where it was sent a window manager may land the window's own move, a border's
// width; a landing further off is a move of someone else's, or a late one from before.
constexpr int LandingReach = 2;
// How often a place the command line asked for is sent again over a window manager's own.
constexpr int MaxPlacingResends = 2;
// Longer than any window manager takes to place a move on a loaded machine.
constexpr int LandingWaitMs = 2000;

}  // namespace

TWindowPlacement::TWindowPlacement(QWidget &Window, QSize OuterGuess)
    : Window(Window), OuterGuess(OuterGuess), Corner(CornerOfCommandLine())
{
    SnapLater.setSingleShot(true);
    SnapLater.setInterval(0);
    FitLater.setSingleShot(true);
    FitLater.setInterval(0);
    connect(&SnapLater, &QTimer::timeout, this, &TWindowPlacement::SnapToScreen);
    connect(&FitLater, &QTimer::timeout, this, &TWindowPlacement::FitToDesktop);
    ReleaseWatch.setInterval(ReleasePollMs);
    connect(&ReleaseWatch, &QTimer::timeout, this, &TWindowPlacement::SnapOnceReleased);
    LandingWatch.setSingleShot(true);
    LandingWatch.setInterval(LandingWaitMs);
    connect(&LandingWatch, &QTimer::timeout, this, [this] { Landing.reset(); });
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
    SizeWhenCentred = Window.size();
    if (FrameKnown())
        Moves.CentringDone();
}

std::vector<QRect> TWindowPlacement::WorkAreas()
{
    std::vector<QRect> Areas;
    for (const QScreen *Screen : QGuiApplication::screens())
        Areas.push_back(Screen->availableGeometry());
    return Areas;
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
        // The widget's own place, so that it never holds one whose edges overflow; that move
        // gives the window static gravity until the frame's place follows, once the window
        // manager has framed the window and handled this move (below, and once the frame is
        // known), and the placement is watched in case it lands this move last all the same.
        // Should it land last, the client area is inset by the guessed frame, so that the title
        // bar is still on the screen; without a window manager the window is its own frame.
        // The widget's size can be read only once its place no longer overflows.
        const QPoint Corner = On->availableGeometry().topLeft();
        Window.move(Corner);
        const QSize Border = WindowManagerRuns() ? OuterGuess - Window.size() : QSize();
        const QPoint Inset(std::max(0, Border.width()), std::max(0, Border.height()));
        if (!Inset.isNull())
            Window.move(Corner + Inset);
    }
    if (Window.windowState() != Qt::WindowNoState)
        return;
    // The toolkit's place, not the server's: the window manager may not have placed the
    // window yet where the command line asks. Until it has told the frame, the centring's
    // guess stands in for it; without one, the window is its own frame.
    const QPoint Asked = Handle->framePosition();
    const bool Managed = WindowManagerRuns();
    const QSize Outer = FrameKnown() ? Frame().size() : Managed ? Window.size().expandedTo(OuterGuess) : Window.size();
    // Anywhere but the centring's guess, the command line has placed the window: placed again
    // as it asks once the window manager has told the frame, never centred.
    if (Managed && Asked != GuessedAt)
        CommandLinePlace = Asked;
    PlaceAsCommandLine(Asked, Outer, Asked);
}

void TWindowPlacement::PlaceAsCommandLine(QPoint At, const QSize &Outer, const QPoint &Now)
{
    const QScreen *On = Window.screen();
    if (Corner && On != nullptr)
        At = CornerPlaceOn(*Corner, On->geometry(), Outer);
    const QPoint To = BroughtBackOnScreen(QRect(At, Outer), WorkAreas()).value_or(At);
    if (To != Now) {
        MoveFrameTo(To, false, true);
    } else if (FrameKnown()) {
        // There already, and watched all the same: a move from before may land after.
        Landing = TLanding{To, false, false, Now, true, 0, true};
        LandingWatch.start();
    }
}

std::optional<TCornerPlace> TWindowPlacement::CornerOfCommandLine()
{
    // The toolkit takes -geometry off the arguments it hands on, and counts a place from the
    // right or bottom to the client area's edge: the process's own command line still has it.
    // Read with the system's calls: a stream would take the program's locale, which a test
    // may have changed to one the C library keeps copies of.
    std::string All;
    if (const int File = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC); File >= 0) {
        char Chunk[4096];
        for (ssize_t Got; (Got = ::read(File, Chunk, sizeof Chunk)) > 0;)
            All.append(Chunk, static_cast<std::size_t>(Got));
        ::close(File);
    }
    std::vector<std::string> Arguments;
    for (std::size_t From = 0; From < All.size();) {
        const std::size_t End = std::min(All.find('\0', From), All.size());
        Arguments.push_back(All.substr(From, End - From));
        From = End + 1;
    }
    return CornerPlaceIn(Arguments);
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
    // Maximised and full screen, the size is the window manager's; where no window manager
    // holds the size to its bounds, the window does it itself.
    const QSize Bounded = Window.size().boundedTo(Window.maximumSize()).expandedTo(Window.minimumSize());
    const bool Holding = State() == Qt::WindowNoState && Bounded != Window.size();
    if (Holding)
        Window.resize(Bounded);
    return Holding;
}

QRect TWindowPlacement::Frame() const
{
    // The server's reading, not the widget's: the widget keeps the frame it saw at the last
    // move or resize, which may be one the window manager was still building, and the
    // toolkit's leaves out the border a window manager without frames draws.
    const QWindow *Handle = Window.windowHandle();
    if (Handle == nullptr)
        return Window.frameGeometry();
    if (const auto Server = ReadServerFrame(*Handle)) {
        const qreal Ratio = Handle->devicePixelRatio();
        return Ratio == 1 ? *Server : QRectF(QPointF(Server->topLeft()) / Ratio, QSizeF(Server->size()) / Ratio).toRect();
    }
    return Handle->frameGeometry();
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
    // Without a window manager, or before it has framed the window, the frame is the client area.
    const QSize Outer = Frame().size();
    return Outer != Window.size() && Outer.expandedTo(Window.size()) == Outer;
}

QPoint TWindowPlacement::CentreOnScreen(bool Teaches)
{
    const QScreen *On = Window.screen();
    if (On == nullptr)
        return Window.pos();
    const QPoint To = CentredFramePosition(On->geometry(), FrameKnown() ? Frame().size() : OuterGuess);
    MoveFrameTo(To, Teaches);
    return To;
}

void TWindowPlacement::NativeEvent(const QByteArray &EventType, void *Message)
{
    const TPropertyChange Change = PropertyChangeIn(EventType, Message);
    // A window manager that takes the last state off a window may delete the property rather
    // than empty it, which the toolkit does not read as a change: the window then reads it
    // itself, once the toolkit has had its turn at the event.
    if (Change == TPropertyChange::States)
        QTimer::singleShot(0, this, &TWindowPlacement::ReadStates);
    // The window manager tells the frame's extents in a property of the window, which the
    // toolkit reads but does not announce: looked at once the toolkit has read the property.
    if (Change != TPropertyChange::None && Moves.Phase() == TSnapGate::TPhase::Centring)
        QTimer::singleShot(0, this, &TWindowPlacement::CentreOnceFrameKnown);
}

void TWindowPlacement::CentreOnceFrameKnown()
{
    if (Moves.Phase() != TSnapGate::TPhase::Centring || !Centred)
        return;
    // Once the window manager has resized the window (maximised it, say), the centring is its;
    // a place the command line gave still holds in the normal state.
    const bool Normal = Window.windowState() == Qt::WindowNoState;
    if (!Normal || (Window.size() != SizeWhenCentred && !(CommandLinePlace && FrameKnown()))) {
        Moves.CentringDone();
        CommandLinePlace.reset();
        return;
    }
    if (!FrameKnown())
        return;
    Moves.CentringDone();
    if (CommandLinePlace) {
        PlaceAsCommandLine(*CommandLinePlace, Frame().size(), Frame().topLeft());
        CommandLinePlace.reset();
        return;
    }
    // The guess put the client area or, as some window managers read it, the frame there;
    // anywhere else the window manager has placed the window since, and it stays, unless the
    // real frame leaves it mostly off the screens.
    if (Window.geometry().topLeft() == GuessedAt || Frame().topLeft() == GuessedAt)
        CentreOnScreen(true);
    else
        FitLater.start();
}

void TWindowPlacement::MoveFrameTo(const QPoint &To, bool Teaches, bool Placing)
{
    // A snap still to come would read the window where the toolkit guesses it is going, not
    // where the window manager puts it.
    SnapLater.stop();
    QWindow *Handle = Window.windowHandle();
    if (Handle == nullptr) {
        Window.move(To);
        return;
    }
    // Before the window manager has framed the window, the server's place may be the client's.
    if (Frame().topLeft() == To && !Landing && FrameKnown())
        return;
    // Only a landing against the real frame, of a window the window manager has placed
    // already, tells how it places a frame: its own placement of a new window may come between.
    Landing.reset();
    if (FrameKnown() && (Placing || Moves.Phase() != TSnapGate::TPhase::Centring))
        Landing = TLanding{To, false, Teaches && !Placing, Frame().topLeft(), Placing, 0, false};
    if (Landing)
        LandingWatch.start();
    SendFrameTo(To);
}

void TWindowPlacement::SendFrameTo(const QPoint &To)
{
    // The frame's place, never the client's: one gravity for the window's whole life.
    if (QWindow *Handle = Window.windowHandle())
        Handle->setFramePosition(To - LandingError);
}

bool TWindowPlacement::OwnMoveLanded()
{
    if (!Landing)
        return false;
    const QPoint At = Frame().topLeft();
    // A move heard late, from before the window's own: its landing is still to come. Once it
    // has landed, the same place again is the window manager's, landing a move from before.
    if (At == Landing->From && !Landing->Reached)
        return true;
    const QPoint Off = At - Landing->Target;
    if (std::abs(Off.x()) > LandingReach || std::abs(Off.y()) > LandingReach) {
        if (Landing->Placing && Landing->Resends < MaxPlacingResends && !PointerButtonHeld()) {
            ++Landing->Resends;
            Landing->From = At;
            LandingWatch.start();
            SendFrameTo(Landing->Target);
            return true;
        }
        Landing.reset();
        return false;
    }
    // A placement stays watched until the landing wait is over: the window manager's own may
    // still come after it.
    if (Off.isNull() && Landing->Placing) {
        Landing->Reached = true;
        return true;
    }
    if (Off.isNull() || Landing->Corrected) {
        Landing.reset();
        LandingWatch.stop();
        return true;
    }
    // Sent once more where this window manager lands it exactly, and never snapped again.
    // Only the centring's landing, in the middle of the screen, is kept for every later move:
    // near an edge the window manager may hold the frame off a panel as it lands it.
    Landing->Corrected = true;
    LandingWatch.start();
    if (Landing->Teaches) {
        LandingError += Off;
        SendFrameTo(Landing->Target);
    } else {
        SendFrameTo(Landing->Target - Off);
    }
    return true;
}

void TWindowPlacement::Moved()
{
    if (!Window.isVisible())
        return;
    if (OwnMoveLanded())
        return;
    if (Moves.Phase() == TSnapGate::TPhase::Centring) {
        CentreOnceFrameKnown();
        // The centring's own move is not snapped; a window manager without frames never
        // tells any, and its windows snap all the same.
        if (Moves.Phase() != TSnapGate::TPhase::Centring)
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
    const QPoint To = SnapToEdges(Outer, On->availableGeometry(), SnapDistance);
    if (To == Outer.topLeft())
        return;
    // While the user still holds the window, the window manager places it by the pointer:
    // the snap waits until the button is let go, and is sent once.
    if (PointerButtonHeld()) {
        Moves.HeldNearEdge();
        ReleaseWatch.start();
        return;
    }
    MoveFrameTo(To);
}

void TWindowPlacement::SnapOnceReleased()
{
    if (PointerButtonHeld())
        return;
    ReleaseWatch.stop();
    Moves.Released();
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
    // the backing store and every image drawn at device resolution. Whole screens, not their
    // work areas: a full-screen window covers the panels.
    QRect Desktop;
    for (const QScreen *Screen : QGuiApplication::screens())
        Desktop |= Screen->geometry();
    if (Desktop.isEmpty())
        return;
    Window.setMaximumSize(DeviceBound(Desktop.size()));
    if (!Window.isVisible() || State() != Qt::WindowNoState || Moves.Settling())
        return;
    if (const auto To = BroughtBackOnScreen(Frame(), WorkAreas()))
        MoveFrameTo(*To);
}
