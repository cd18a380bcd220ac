#include "SnapGate.h"

void TSnapGate::Enter(TPhase To) { Now = To; }

void TSnapGate::CentringDone()
{
    if (Now == TPhase::Centring)
        Now = (State & Sized) ? TPhase::SizedByWm : TPhase::Settled;
}

void TSnapGate::StateChanged(Qt::WindowStates From, Qt::WindowStates To, bool StillSized)
{
    // Minimising and restoring from minimised leave the size as it was: no resize ends them.
    State = To;
    // The centring ends by its own word, once it knows whether the window was resized meanwhile.
    if (Now == TPhase::Centring)
        return;
    if (To & Sized)
        Enter(TPhase::SizedByWm);
    else if ((From & Sized) && To == Qt::WindowNoState)
        Enter(StillSized ? TPhase::SettlingBack : TPhase::Settled);
    else if (Now == TPhase::SizedByWm && !(To & Sized))
        Enter(TPhase::Settled);
    else if (Now == TPhase::WaitingForRelease)
        // A snap still to come read the window as it was before the change.
        Enter(TPhase::Settled);
}

void TSnapGate::Resized(const QPoint &Pos)
{
    PosAtResize = Pos;
    if (Now == TPhase::SettlingBack)
        Enter(TPhase::Settled);
}

void TSnapGate::HeldNearEdge()
{
    if (Now == TPhase::Settled)
        Enter(TPhase::WaitingForRelease);
}

void TSnapGate::Released()
{
    if (Now == TPhase::WaitingForRelease)
        Enter(TPhase::Settled);
}
