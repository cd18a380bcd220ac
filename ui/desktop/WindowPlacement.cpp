#include "WindowPlacement.h"

#include "PlacementLog.h"
#include "ProcessCorner.h"
#include "ScreenSnap.h"
#include "WmReadings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// How long after a request the frame is read back where no event told of its landing.
constexpr int ReadBackMs = 300;

const char *NextName(TStartPlace::TNext Next)
{
    switch (Next) {
    case TStartPlace::TNext::Wait:
        return "wait";
    case TStartPlace::TNext::Done:
        return "none, the window manager has taken the window over";
    case TStartPlace::TNext::PlaceAsCommandLine:
        return "the command line's place";
    case TStartPlace::TNext::Centre:
        return "the centring";
    case TStartPlace::TNext::Leave:
        return "none, placed by the window manager";
    }
    return "?";
}

}  // namespace

TWindowPlacement::TWindowPlacement(QWidget &Window, QSize OuterGuess)
    : Window(Window), Bound(Window), OuterGuess(OuterGuess), Corner(CornerOfThisProcess()), Link(Window), Loop(Link), Edges(SnapGate, Link, [this] { SnapToScreen(); })
{
    FitLater.setSingleShot(true);
    FitLater.setInterval(0);
    connect(&FitLater, &QTimer::timeout, this, &TWindowPlacement::FitToDesktop);
    ReadBackLater.setSingleShot(true);
    ReadBackLater.setInterval(ReadBackMs);
    connect(&ReadBackLater, &QTimer::timeout, this, &TWindowPlacement::ReadBackLanding);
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
    if (FirstPlace.Guessed())
        return;
    FirstPlace.CentredOnGuess(CentreOnScreen(TMoveKind::CentringOnGuess), Window.size());
    if (FrameKnown())
        SnapGate.CentringDone();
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
    if (Managed)
        FirstPlace.Placed(Asked);
    qCDebug(PlacementLog) << "shown at" << Asked << "frame" << Outer << (FrameKnown() ? "known" : "guessed");
    // Left on the centring's guess, where no command line placed it: the centring on the real
    // frame follows once the window manager has told it, and a move to the guess before it
    // would only be one more landing to tell from the centring's.
    if (Managed && FirstPlace.Guessed() && !FirstPlace.CommandLine() && !Corner)
        return;
    PlaceAsCommandLine(Asked, Outer, Asked);
}

void TWindowPlacement::PlaceAsCommandLine(QPoint At, const QSize &Outer, const QPoint &Now)
{
    const QScreen *On = Window.screen();
    if (Corner && On != nullptr)
        At = CornerPlaceOn(*Corner, On->geometry(), Outer);
    const QPoint To = BroughtBackOnScreen(QRect(At, Outer), WorkAreas()).value_or(At);
    if (To != Now || FrameKnown())
        MoveFrameTo(To, TMoveKind::CommandLine);
}

void TWindowPlacement::StateChanged(Qt::WindowStates From)
{
    // A snap still to come read the window as it was before the change.
    Edges.Cancel();
    if (StatesDropped)
        From &= ~Sized;
    StatesDropped = false;
    SnapGate.StateChanged(From, Window.windowState(), CoversWorkArea());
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
    Edges.Cancel();
    StatesDropped = Dropped;
    SnapGate.StateChanged(Dropped ? Known : Known & ~Sized, State(), CoversWorkArea());
}

bool TWindowPlacement::Resized()
{
    SnapGate.Resized(Window.pos());
    Bound.Resized(State() == Qt::WindowNoState);
    return Bound.Holding();
}

QRect TWindowPlacement::Frame() const
{
    const auto Reading = Link.Read();
    return Reading ? Reading->Frame : Window.frameGeometry();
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
    return DrawnRound(Frame().size(), Window.size());
}

QPoint TWindowPlacement::CentreOnScreen(TMoveKind Kind)
{
    const QScreen *On = Window.screen();
    if (On == nullptr)
        return Window.pos();
    const QPoint To = CentredFramePosition(On->geometry(), FrameKnown() ? Frame().size() : OuterGuess);
    MoveFrameTo(To, Kind);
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
    const bool FrameEvent = FrameEventIn(EventType, Message);
    if ((Change != TPropertyChange::None || FrameEvent) && SnapGate.Phase() == TSnapGate::TPhase::Centring)
        QTimer::singleShot(0, this, &TWindowPlacement::CentreOnceFrameKnown);
    // A landing the toolkit does not announce as a move is read back all the same.
    if (FrameEvent && Loop.Step() != TMoveLoop::TStep::Idle)
        QTimer::singleShot(0, this, [this] { HearLanding(); });
}

void TWindowPlacement::CentreOnceFrameKnown()
{
    if (SnapGate.Phase() != TSnapGate::TPhase::Centring || !FirstPlace.Guessed())
        return;
    const auto Reading = Link.Read();
    const bool Known = FrameKnown();
    const TStartPlace::TNow Now{Window.windowState() == Qt::WindowNoState, Window.size(), Window.geometry().topLeft(),
                                Known ? std::optional<QRect>(Frame()) : std::nullopt,
                                Known && Reading ? Reading->Outer.size() - Frame().size() : QSize()};
    const TStartPlace::TNext Next = FirstPlace.Next(Now);
    if (Next == TStartPlace::TNext::Wait)
        return;
    qCDebug(PlacementLog) << "frame told:" << Frame() << "client area at" << Now.ClientAt << "next:" << NextName(Next);
    SnapGate.CentringDone();
    if (Next == TStartPlace::TNext::PlaceAsCommandLine)
        PlaceAsCommandLine(*FirstPlace.CommandLine(), Frame().size(), Frame().topLeft());
    else if (Next == TStartPlace::TNext::Centre)
        CentreOnScreen(TMoveKind::Centring);
    else if (Next == TStartPlace::TNext::Leave)
        // Unless the real frame leaves it mostly off the screens.
        FitLater.start();
    FirstPlace.Over();
}

void TWindowPlacement::MoveFrameTo(const QPoint &To, TMoveKind Kind)
{
    // A snap still to come would read the window where the toolkit guesses it is going, not
    // where the window manager puts it.
    Edges.Cancel();
    if (Loop.Ask(Kind, To))
        ReadBackLater.start();
}

bool TWindowPlacement::HearLanding()
{
    const int Before = Loop.Requests();
    const bool Own = Loop.Landed();
    if (Loop.Requests() != Before)
        ReadBackLater.start();
    return Own;
}

void TWindowPlacement::ReadBackLanding()
{
    // A correction sent on what was read back may land untold as well.
    const int Before = Loop.Requests();
    Loop.ReadBack();
    if (Loop.Requests() != Before)
        ReadBackLater.start();
}

void TWindowPlacement::Moved()
{
    if (!Window.isVisible())
        return;
    if (HearLanding())
        return;
    if (SnapGate.Phase() == TSnapGate::TPhase::Centring) {
        CentreOnceFrameKnown();
        // The centring's own move is not snapped; a window manager without frames never
        // tells any, and its windows snap all the same.
        if (SnapGate.Phase() != TSnapGate::TPhase::Centring)
            return;
    }
    if (!SnapGate.MoveSnaps(Window.pos()))
        return;
    // After this move has been handled whole, so that the window's state and screen are those
    // that came with it.
    Edges.Later();
}

void TWindowPlacement::SnapToScreen()
{
    if (State() != Qt::WindowNoState || !Window.isVisible() || SnapGate.Settling())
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
    if (!Edges.HeldBack())
        MoveFrameTo(To, TMoveKind::Snap);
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

void TWindowPlacement::FitToDesktop()
{
    if (!Bound.Apply())
        return;
    if (!Window.isVisible() || State() != Qt::WindowNoState || SnapGate.Settling())
        return;
    if (const auto To = BroughtBackOnScreen(Frame(), WorkAreas()))
        MoveFrameTo(*To, TMoveKind::BringBack);
}
