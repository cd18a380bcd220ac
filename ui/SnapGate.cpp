#include "SnapGate.h"

void TSnapGate::StateChanged(Qt::WindowStates From, Qt::WindowStates To, bool StillSized)
{
    // Minimising and restoring from minimised leave the size as it was: no resize ends them.
    constexpr Qt::WindowStates Sized = Qt::WindowMaximized | Qt::WindowFullScreen;
    State = To;
    if ((From & Sized) && To == Qt::WindowNoState)
        StateSettling = StillSized;
    else if (To & Sized)
        StateSettling = false;
}

void TSnapGate::Resized(const QPoint &Pos)
{
    PosAtResize = Pos;
    StateSettling = false;
}
