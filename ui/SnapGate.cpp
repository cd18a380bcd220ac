#include "SnapGate.h"

void TSnapGate::StateChanged(Qt::WindowStates From, Qt::WindowStates To)
{
    // Minimising and restoring from minimised leave the size as it was: no resize ends them.
    constexpr Qt::WindowStates Sized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if ((From & Sized) != (To & Sized))
        StateSettling = true;
}

void TSnapGate::Resized(const QPoint &Pos)
{
    PosAtResize = Pos;
    StateSettling = false;
}
