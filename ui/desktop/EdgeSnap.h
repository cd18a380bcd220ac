#pragma once

#include <QTimer>

#include <functional>

class TFrameLink;
class TSnapGate;

// When the snap of a user's move is looked at: once the event at hand has been handled whole,
// so that the window's state and screen are those that came with it; and, while the user still
// holds the window (the window manager places it by the pointer then), once the button is let
// go, so that the snap is sent once.
class TEdgeSnap {
public:
    // Snap: looks at the frame and snaps it where it is near an edge.
    TEdgeSnap(TSnapGate &Gate, const TFrameLink &Link, std::function<void()> Snap);

    void Later();
    // A snap still to come would read the window as it was before a change of state or a move
    // of the window's own.
    void Cancel();
    // Whether a snap due now waits for the button to be let go.
    bool HeldBack();

private:
    void Poll();

    TSnapGate &Gate;
    const TFrameLink &Link;
    std::function<void()> Snap;
    QTimer Soon;
    QTimer ReleaseWatch;
};
