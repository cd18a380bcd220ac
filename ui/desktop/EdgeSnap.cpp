/*
 * Two timers run the snap callback: a single shot defers it, and a 50 ms poll waits for the
 * button's release.
 */
#include "EdgeSnap.h"

#include "MoveLoop.h"
#include "SnapGate.h"

#include <utility>

namespace {

// How often the pointer's buttons are looked at while the user may still be moving the window.
constexpr int ReleasePollMs = 50;

}  // namespace

TEdgeSnap::TEdgeSnap(TSnapGate &Gate, const TFrameLink &Link, std::function<void()> Snap)
    : Gate(Gate), Link(Link), Snap(std::move(Snap))
{
    Soon.setSingleShot(true);
    Soon.setInterval(0);
    // The member needs this-> here, since plain Snap would name the constructor's parameter.
    QObject::connect(&Soon, &QTimer::timeout, [this] { this->Snap(); });
    ReleaseWatch.setInterval(ReleasePollMs);
    QObject::connect(&ReleaseWatch, &QTimer::timeout, [this] { Poll(); });
}

void TEdgeSnap::Later() { Soon.start(); }

void TEdgeSnap::Cancel()
{
    Soon.stop();
    ReleaseWatch.stop();
}

bool TEdgeSnap::HeldBack()
{
    if (!Link.PointerButtonHeld())
        return false;
    Gate.HeldNearEdge();
    ReleaseWatch.start();
    return true;
}

void TEdgeSnap::Poll()
{
    if (Link.PointerButtonHeld())
        return;
    // Stopped first, so that a watch started again from within Snap keeps running.
    ReleaseWatch.stop();
    Gate.Released();
    Snap();
}
