#pragma once

#include "SnapGate.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

class QScreen;
class QWidget;

// How the window meets the desktop: centred at start and again once the window manager has
// told the frame's extents, its edges snapped to the screen's, held to what the screens can
// show, and brought back when a change of screens leaves it mostly off them. The window feeds
// it the events it receives.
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
    // Whether the window keeps the size it was given: false when it was held to its bounds, a
    // resize to the bound then being on its way.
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
    // Whether the frame is as large as a maximised window's.
    bool CoversWorkArea() const;
    // Where the frame was sent.
    QPoint CentreOnScreen();
    void CentreOnceFrameKnown();
    void MoveFrameTo(const QPoint &To);
    void SnapToScreen();
    void SnapOnceReleased();
    void WatchScreen(QScreen *Screen);
    void ScreensChanged();
    void FitToDesktop();
    QSize DeviceBound(const QSize &Logical) const;

    QWidget &Window;
    const QSize OuterGuess;
    bool Centred = false;
    // Until the window manager has told the frame's extents, the centring was a guess.
    bool CentreGuessed = false;
    // The toolkit still holds a maximised or full-screen state the window manager has ended.
    bool StatesDropped = false;
    QSize SizeWhenCentred;
    QPoint GuessedAt;
    // Both run once the event at hand has been handled whole; a second start before then is
    // the same run.
    QTimer SnapLater;
    QTimer FitLater;
    QTimer ReleaseWatch;
    TSnapGate Moves;
};
