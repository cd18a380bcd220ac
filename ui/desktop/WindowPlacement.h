#pragma once

#include "EdgeSnap.h"
#include "MoveLoop.h"
#include "ScreenSnap.h"
#include "SizeBound.h"
#include "SnapGate.h"
#include "StartPlace.h"
#include "WindowLink.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <optional>
#include <vector>

class QScreen;
class QWidget;

// How the window meets the desktop: centred at start and again once the window manager has
// told the frame's extents, its edges snapped to the screen's, held to what the screens can
// show, and brought back when a change of screens leaves it mostly off them. The window feeds
// it the events it receives.
//
// Every move it makes places the frame, never the client area: the toolkit gives the window
// the gravity of the last kind of move it was asked for, and some window managers apply that
// gravity to the user's own drags later. Each move is read back where it landed and corrected
// once (TMoveLoop); the window never snaps its own moves.
class TWindowPlacement : public QObject {
    Q_OBJECT

public:
    // OuterGuess stands in for the window's outer size until the window manager tells it.
    TWindowPlacement(QWidget &Window, QSize OuterGuess);

    // Watches the screens and bounds the window's size; once, when the window is made.
    void Start();
    void Shown();
    // Once the toolkit has shown the window and placed it as the command line asks.
    void Placed();
    void NativeEvent(const QByteArray &EventType, void *Message);
    void StateChanged(Qt::WindowStates From);
    // Whether the window's size is being held to its bounds, a resize to the bound on its way:
    // the size it has now is not one to lay out.
    bool Resized();
    void Moved();

private:
    // The window's state, less what the window manager has taken off unbeknown to the toolkit.
    Qt::WindowStates State() const;
    void ReadStates();
    QRect Frame() const;
    bool FrameKnown() const;
    // The screen that holds the middle of Outer, or the window's own.
    const QScreen *ScreenOf(const QRect &Outer) const;
    static std::vector<QRect> WorkAreas();
    // Whether the frame is as large as a maximised window's.
    bool CoversWorkArea() const;
    // Where the frame was sent.
    QPoint CentreOnScreen(TMoveKind Kind);
    void CentreOnceFrameKnown();
    // Where the command line puts a frame at At of size Outer: from the corner it names, and
    // back on the screens if mostly off them; moved there from Now.
    void PlaceAsCommandLine(QPoint At, const QSize &Outer, const QPoint &Now);
    void MoveFrameTo(const QPoint &To, TMoveKind Kind);
    // Whether the move just heard was the landing of the window's own.
    bool HearLanding();
    void ReadBackLanding();
    void SnapToScreen();
    void WatchScreen(QScreen *Screen);
    void ScreensChanged();
    void FitToDesktop();

    QWidget &Window;
    TSizeBound Bound;
    const QSize OuterGuess;
    // A place -geometry counts from the right or bottom edge.
    const std::optional<TCornerPlace> Corner;
    // The toolkit still holds a maximised or full-screen state the window manager has ended.
    bool StatesDropped = false;
    TStartPlace FirstPlace;
    // Runs once the event at hand has been handled whole; a second start before then is the
    // same run.
    QTimer FitLater;
    QTimer ReadBackLater;
    TWindowLink Link;
    TMoveLoop Loop;
    TSnapGate SnapGate;
    TEdgeSnap Edges;
};
