#pragma once

#include <QPoint>
#include <Qt>

// The states in which the window manager, not the window, sets the window's size.
constexpr Qt::WindowStates Sized = Qt::WindowMaximized | Qt::WindowFullScreen;

// Where the window stands with the desktop, and so whether a move is the user's and snaps.
// A window manager changes a window's state (maximised, full screen, normal again) with a
// change of the state and a resize that may come in either order, and some resize once
// before and once after; until both have come, a window back in the normal state may still
// have the size of the state it left, and a snap sent then carries that size back. A window
// manager also moves a window as it resizes it (a drag on the left or top edge). Only a
// window in the normal state snaps, and a move made with a button held snaps once it is let go.
class TSnapGate {
public:
    enum class TPhase {
        // Shown, centred on a guess of the frame until the window manager tells it.
        Centring,
        // In the normal state: the user's moves snap.
        Settled,
        // Maximised or full screen: the window manager's size.
        SizedByWm,
        // Back in the normal state, the resize from the state it left still to come.
        SettlingBack,
        // Moved near an edge with a button held: snapped once the button is up.
        WaitingForRelease,
    };

    TPhase Phase() const { return Current; }
    void CentringDone();
    // StillSized: whether the window, as the state changes, still has the size of a maximised
    // or full-screen window (it covers its screen's work area).
    void StateChanged(Qt::WindowStates From, Qt::WindowStates To, bool StillSized);
    void Resized(const QPoint &Pos);
    void HeldNearEdge();
    void Released();
    // Whether the window is back in the normal state but its resize is still to come.
    bool Settling() const { return Current == TPhase::SettlingBack; }
    // Whether a move to Pos is the user's.
    bool MoveSnaps(const QPoint &Pos) const
    {
        return State == Qt::WindowNoState && (Current == TPhase::Settled || Current == TPhase::WaitingForRelease) &&
               Pos != PosAtResize;
    }

private:
    void Enter(TPhase To);

    TPhase Current = TPhase::Centring;
    Qt::WindowStates State = Qt::WindowNoState;
    QPoint PosAtResize;
};
