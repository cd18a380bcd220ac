#include "SnapGate.h"

void TSnapGate::Enter(TPhase To) { Current = To; }

void TSnapGate::CentringDone()
{
    if (Current == TPhase::Centring)
        Current = (State & Sized) ? TPhase::SizedByWm : TPhase::Settled;
}

void TSnapGate::StateChanged(Qt::WindowStates From, Qt::WindowStates To, bool StillSized)
{
    // Minimising and restoring from minimised leave the size as it was: no resize ends them.
    State = To;
    // The centring ends by its own word, once it knows whether the window was resized meanwhile.
    if (Current == TPhase::Centring)
        return;
    if (To & Sized)
        Enter(TPhase::SizedByWm);
    else if ((From & Sized) && To == Qt::WindowNoState)
        Enter(StillSized ? TPhase::SettlingBack : TPhase::Settled);
    else if (Current == TPhase::SizedByWm && !(To & Sized))
        Enter(TPhase::Settled);
    else if (Current == TPhase::WaitingForRelease)
        // A snap still to come read the window as it was before the change.
        Enter(TPhase::Settled);
}

void TSnapGate::Resized(const QPoint &Pos)
{
    PosAtResize = Pos;
    if (Current == TPhase::SettlingBack)
        Enter(TPhase::Settled);
}

void TSnapGate::HeldNearEdge()
{
    if (Current == TPhase::Settled)
        Enter(TPhase::WaitingForRelease);
}

void TSnapGate::Released()
{
    if (Current == TPhase::WaitingForRelease)
        Enter(TPhase::Settled);
}
