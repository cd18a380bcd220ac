#pragma once

#include <QPoint>
#include <Qt>

// Tells the user's moves, which snap, from the window manager's own. A window manager changes
// a window's state (maximised, full screen, normal again) with a change of the state and a
// resize that may come in either order, and some resize once before and once after; until
// both have come, a window back in the normal state may still have the size of the state it
// left, and a snap sent then carries that size back. A window manager also moves a window as
// it resizes it (a drag on the left or top edge). Only a window in the normal state snaps.
class TSnapGate {
public:
    // StillSized: whether the window, as the state changes, still has the size of a maximised
    // or full-screen window (it covers its screen's work area).
    void StateChanged(Qt::WindowStates From, Qt::WindowStates To, bool StillSized);
    void Resized(const QPoint &Pos);
    // Whether the window is back in the normal state but its resize is still to come.
    bool Settling() const { return StateSettling; }
    // Whether a move to Pos is the user's.
    bool MoveSnaps(const QPoint &Pos) const
    {
        return State == Qt::WindowNoState && !StateSettling && Pos != PosAtResize;
    }

private:
    Qt::WindowStates State = Qt::WindowNoState;
    QPoint PosAtResize;
    bool StateSettling = false;
};
