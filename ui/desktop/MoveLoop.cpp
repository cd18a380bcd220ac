#include "MoveLoop.h"

#include "PlacementLog.h"

#include <cstdlib>

namespace {

// How often a place is sent again over a window manager's own placement of the new window.
constexpr int MaxPlacingResends = 2;
// A border's width.
constexpr int LandingSlack = 2;

const char *KindName(TMoveKind Kind)
{
    switch (Kind) {
    case TMoveKind::CentringOnGuess:
        return "centring on a guess";
    case TMoveKind::Centring:
        return "centring";
    case TMoveKind::Snap:
        return "snap";
    case TMoveKind::BringBack:
        return "bring-back";
    case TMoveKind::CommandLine:
        return "command line's place";
    }
    return "move";
}

bool ByABorder(const QPoint &Off)
{
    return std::abs(Off.x()) <= LandingSlack && std::abs(Off.y()) <= LandingSlack;
}

}  // namespace

bool DrawnRound(const QSize &Outer, const QSize &Client)
{
    return Outer != Client && Outer.expandedTo(Client) == Outer;
}

bool OffByMargins(const QPoint &Off, const QSize &Frame, const QSize &Client, const QSize &Invisible)
{
    const QSize Margins = (Frame - Client).expandedTo(Invisible);
    return std::abs(Off.x()) <= Margins.width() + LandingSlack && std::abs(Off.y()) <= Margins.height() + LandingSlack;
}

bool TMoveLoop::Ask(TMoveKind NewKind, const QPoint &To)
{
    const auto Reading = Link.Read();
    const bool Known = Reading && DrawnRound(Reading->Frame.size(), Reading->Client);
    if (Known && Reading->Frame.topLeft() == To && Current == TStep::Idle) {
        // There already, and a place is watched all the same: a move from before may land after.
        if (NewKind == TMoveKind::BringBack || NewKind == TMoveKind::CommandLine)
            Watch(NewKind, To, To, true);
        return false;
    }
    // The same move asked again while on its way (the command line's place, as the window
    // shows and once its frame is told, under load) is the one being watched and corrected.
    if (Current != TStep::Idle && NewKind == Kind && To == Target)
        return false;
    Current = TStep::Idle;
    qCDebug(PlacementLog) << "asked:" << KindName(NewKind) << "to" << To << "frame read"
                          << (Reading ? Reading->Frame : QRect()) << (Known ? "known" : "not known yet");
    if (!Send(To))
        return false;
    if (!Known || NewKind == TMoveKind::CentringOnGuess) {
        Unwatched = To;
        return true;
    }
    Watch(NewKind, To, Reading->Frame.topLeft(), false);
    return true;
}

void TMoveLoop::Watch(TMoveKind NewKind, const QPoint &To, const QPoint &Now, bool There)
{
    Current = TStep::Sent;
    LastRead.reset();
    Kind = NewKind;
    Target = To;
    From = Now;
    Resends = 0;
    Reached = There;
    if (There)
        SentAt = Link.NowMs();
}

bool TMoveLoop::NearWhereItWas(const QPoint &At) const
{
    return ByABorder(At - From) && !ByABorder(At - Target);
}

bool TMoveLoop::Within(const QPoint &Off, const TFrameLink::TReading &Reading) const
{
    // Or by the frame window's invisible borders: mutter, under load, lands a move by the
    // frame window's corner now and then.
    return OffByMargins(Off, Reading.Frame.size(), Reading.Client, Reading.Outer.size() - Reading.Frame.size());
}

bool TMoveLoop::ByInvisibleBorders(const QPoint &Off, const TFrameLink::TReading &Reading)
{
    const QSize Invisible = Reading.Outer.size() - Reading.Frame.size();
    return !Invisible.isEmpty() && std::abs(Off.x()) <= Invisible.width() && std::abs(Off.y()) <= Invisible.height();
}

bool TMoveLoop::Landed()
{
    if (Current == TStep::Idle)
        return false;
    const auto Reading = Link.Read();
    if (!Reading || Link.NowMs() - SentAt > LandingWaitMs) {
        // Refused: no landing came, and this move is someone else's.
        Current = TStep::Idle;
        return false;
    }
    if (LastRead == Reading->Frame.topLeft())
        return LastAnswer;
    LastRead = Reading->Frame.topLeft();
    LastAnswer = Judge(*Reading, false);
    LogJudged("heard:", *Reading);
    return LastAnswer;
}

void TMoveLoop::ReadBack()
{
    if (Current == TStep::Idle)
        return;
    const auto Reading = Link.Read();
    if (!Reading || Link.NowMs() - SentAt > LandingWaitMs) {
        Current = TStep::Idle;
        return;
    }
    const QPoint At = Reading->Frame.topLeft();
    if (Reached || LastRead == At)
        return;
    // Still where it was, and farther from where it was asked: the request is on its way
    // (fluxbox, under load, had not yet moved the frame); a window manager that has the frame
    // there already is off by no more than its border, and that is the landing.
    if (NearWhereItWas(At))
        return;
    LastRead = At;
    LastAnswer = Judge(*Reading, true);
    LogJudged("read back:", *Reading);
}

void TMoveLoop::LogJudged(const char *How, const TFrameLink::TReading &Reading) const
{
    qCDebug(PlacementLog) << How << "frame" << Reading.Frame << "client area at" << Reading.ClientAt << "for"
                          << Target << (LastAnswer ? "taken as the window's own move" : "someone else's");
}

bool TMoveLoop::Judge(const TFrameLink::TReading &Reading, bool Late)
{
    const QPoint At = Reading.Frame.topLeft();
    const QPoint Off = At - Target;
    // A request sent on a guess before the frame was known, landing after the one watched went
    // out: not the landing, which is still to come. lwm, under load, lands the frame there;
    // sawfish frames a new window there and then moves the frame so that the client area is
    // there, which may be read after the watched request went out.
    if (!Reached && Unwatched && !Off.isNull() &&
        (At == *Unwatched || (Reading.ClientAt == *Unwatched && *Unwatched != Target)))
        return true;
    if (Current == TStep::Corrected && !Off.isNull()) {
        // Landed exactly, then taken off by the correction of a reading from before the landing
        // (the frame read back where it still was, under load): sent once more.
        if (Reached && Resend(At)) {
            Send(Target);
            return true;
        }
        // A landing error learned from one landing by the frame window's corner (mutter,
        // under load) may not hold for the next: learned again, while it lasts; the centring
        // keeps it for later moves.
        if ((Kind == TMoveKind::Centring || Placing()) && ByInvisibleBorders(Off, Reading) && Resend(At)) {
            Correct(Off);
            return true;
        }
        // The window manager did not take the correction (or told the first landing again):
        // the frame stays where it is.
        Current = TStep::Idle;
        return Within(Off, Reading);
    }
    // A move heard late, from before the window's own, or the window manager still settling
    // the frame where it was (fluxbox moves a new frame by a pixel as it frames it): its landing
    // is still to come.
    if (!Reached && !Late && (At == From || NearWhereItWas(At)))
        return true;
    if (Off.isNull()) {
        Unwatched.reset();
        // A place or the centring stays watched until the wait is over: the window manager's
        // own placement of the new window may come after (mutter, under load).
        Reached = Placing() || Kind == TMoveKind::Centring;
        if (!Reached)
            Current = TStep::Idle;
        return true;
    }
    // The centring overtaken by no more than the frame window's invisible borders: the window
    // manager's late placement (mutter's, by that window's corner), not a user's move.
    const bool Overtaken = Reached && (Placing() || ByInvisibleBorders(Off, Reading));
    if (Overtaken && Resend(At)) {
        Send(Target);
        return true;
    }
    if (!Within(Off, Reading) || Reached) {
        if (Placing() && Resend(At)) {
            Send(Target);
            return true;
        }
        Current = TStep::Idle;
        return false;
    }
    // The centring's landing error is kept for every later move: it is learned only from a
    // landing a window manager's error explains. Anywhere else within the margins, the frame
    // is one the window manager moved by itself (sawfish, putting a new window's client area
    // where a request from before it was framed asked), and the landing is still to come.
    if (Kind == TMoveKind::Centring && !ByABorder(Off) && !ByABorder(Reading.ClientAt - Target) &&
        !ByInvisibleBorders(Off, Reading))
        return true;
    // Off by a border or by the frame's margins: sent once more where it lands exactly. Only
    // the centring's landing is kept for later moves: near an edge the window manager may
    // hold the frame off a panel as it lands it.
    Current = TStep::Corrected;
    Correct(Off);
    return true;
}

void TMoveLoop::Correct(const QPoint &Off)
{
    if (Kind == TMoveKind::Centring) {
        LandingError += Off;
        Send(Target);
    } else {
        Send(Aim - Off);
    }
}

bool TMoveLoop::Resend(const QPoint &At)
{
    if (Resends >= MaxPlacingResends || Link.PointerButtonHeld())
        return false;
    ++Resends;
    From = At;
    Current = TStep::Sent;
    return true;
}

bool TMoveLoop::Send(const QPoint &To)
{
    const std::int64_t Now = Link.NowMs();
    while (!LastSecond.empty() && Now - LastSecond.front() >= 1000)
        LastSecond.pop_front();
    if (static_cast<int>(LastSecond.size()) >= MaxPerSecond) {
        qCDebug(PlacementLog) << "not sent: the second's budget is spent";
        return false;
    }
    LastSecond.push_back(Now);
    SentAt = Now;
    Aim = To;
    ++Sent;
    qCDebug(PlacementLog) << "sent:" << To - LandingError << "for" << To << "with landing error" << LandingError;
    Link.SendFrameTo(To - LandingError);
    return true;
}
