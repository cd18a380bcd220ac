#pragma once

#include <QPoint>
#include <Qt>

// Tells the user's moves, which snap, from the window manager's own. A window manager changes
// a window's state (maximised, full screen, normal again) in steps: the state first, then
// moves that still carry the old size, then the resize that ends it; and it moves a window
// as it resizes it (a drag on the left or top edge). A snap sent among those steps carries a
// stale size, and the window manager takes it for the user's own request.
class TSnapGate {
public:
    void StateChanged(Qt::WindowStates From, Qt::WindowStates To);
    void Resized(const QPoint &Pos);
    // Whether the window manager is between a change of state and the resize that ends it.
    bool Settling() const { return StateSettling; }
    // Whether a move to Pos is the user's.
    bool MoveSnaps(const QPoint &Pos) const { return !StateSettling && Pos != PosAtResize; }

private:
    QPoint PosAtResize;
    bool StateSettling = false;
};
