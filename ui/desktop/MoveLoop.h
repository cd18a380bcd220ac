#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <deque>
#include <optional>

// What the window's moves need of the X server, behind an interface a unit test fakes.
class TFrameLink {
public:
    struct TReading {
        // The frame as drawn, the client area's size inside it, and the frame window round it
        // (which may hold invisible borders).
        QRect Frame;
        QSize Client;
        QRect Outer;
        // Where the client area is, its border and all.
        QPoint ClientAt;
    };

    virtual ~TFrameLink() = default;
    // Read back now, not from the events still queued; nothing before the window exists.
    virtual std::optional<TReading> Read() const = 0;
    // Asks the window manager to put the frame's top left at To.
    virtual void SendFrameTo(const QPoint &To) = 0;
    virtual bool PointerButtonHeld() const = 0;
    // Milliseconds on a steady clock.
    virtual std::int64_t NowMs() const = 0;
};

// Whether a frame of size Outer round a client area of size Client is one a window manager
// drew: larger than the client area, and holding it.
bool DrawnRound(const QSize &Outer, const QSize &Client);
// Whether a frame landed Off from where it was asked by no more than its margins round the
// client area, or its frame window's Invisible borders, and a border's width: a window manager
// that reads the gravity its own way lands the client area where the frame was asked.
bool OffByMargins(const QPoint &Off, const QSize &Frame, const QSize &Client, const QSize &Invisible);

// Why the window moves itself. A place (the command line's, a bring-back) may be overtaken by
// the window manager's own placement of a new window, which lands after it: it is sent again.
// So may the centring, by no more than its frame window's invisible borders. A centring on
// the guessed frame, before the window manager has framed the window, is sent and not
// watched: its landing is the window manager's first placement.
enum class TMoveKind { CentringOnGuess, Centring, Snap, BringBack, CommandLine };

// One move of the window's, asked, sent, read back where it landed and corrected once: a
// closed loop that sends at most two requests a move (more for a place overtaken, twice at
// most) and never more than MaxPerSecond in any second, whatever the window manager answers.
class TMoveLoop {
public:
    enum class TStep {
        // No move of the window's on its way: any move heard is someone else's.
        Idle,
        // Sent; its landing still to come.
        Sent,
        // Landed off and sent once more where it lands exactly; whatever comes of it, stays.
        Corrected,
    };

    static constexpr int MaxPerSecond = 10;
    // Longer than any window manager takes to place a move on a loaded machine: a move that
    // brings no landing within it was refused.
    static constexpr std::int64_t LandingWaitMs = 2000;

    explicit TMoveLoop(TFrameLink &Link) : Link(Link) {}

    // Whether a request went out: none where the frame is there already, the same move is
    // on its way, or the second's budget is spent.
    bool Ask(TMoveKind Kind, const QPoint &To);
    // To be called on every move of the window heard; whether it was the landing of the
    // window's own move (and so no user's). A frame read where the last call read it is the
    // same landing, told twice.
    bool Landed();
    // A while after a request, where no event may come: a window manager that moves its frame
    // window and not the client area inside it (evilwm), or leaves the frame where it was,
    // tells the window nothing. Where the frame is then is the landing, unless it is still
    // where it was and off by more than a border.
    void ReadBack();
    TStep Step() const { return Current; }
    int Requests() const { return Sent; }

private:
    bool Placing() const { return Kind == TMoveKind::BringBack || Kind == TMoveKind::CommandLine; }
    bool Judge(const TFrameLink::TReading &Reading, bool Late);
    // The reading and the last answer, in the placement log.
    void LogJudged(const char *How, const TFrameLink::TReading &Reading) const;
    // Whether a frame at At is still, by a border, where it was as the request went out, and
    // farther than that from where it was asked.
    bool NearWhereItWas(const QPoint &At) const;
    bool Within(const QPoint &Off, const TFrameLink::TReading &Reading) const;
    static bool ByInvisibleBorders(const QPoint &Off, const TFrameLink::TReading &Reading);
    bool Send(const QPoint &To);
    // Sent once more, where the last request would have landed exactly.
    void Correct(const QPoint &Off);
    // Whether the move may be sent once more (a place or the centring overtaken); if so, it
    // is watched again from where the frame is now.
    bool Resend(const QPoint &At);
    // From Now towards To; There: already there once.
    void Watch(TMoveKind NewKind, const QPoint &To, const QPoint &Now, bool There);

    TFrameLink &Link;
    TStep Current = TStep::Idle;
    TMoveKind Kind = TMoveKind::Snap;
    QPoint Target;
    // Where the last request asked the frame to go, before the landing error.
    QPoint Aim;
    // Where the frame was as the request went out: heard there again, the event came late.
    QPoint From;
    std::int64_t SentAt = 0;
    int Resends = 0;
    bool Reached = false;
    // Where the last request sent before the frame was known (on a guess) asked the frame to
    // go: a window manager may land it after the request watched now went out. Forgotten once
    // the watched one has landed where it asked.
    std::optional<QPoint> Unwatched;
    // Where this window manager lands a frame asked for at P: at P + LandingError, learned
    // from the centring in the middle of the screen, where no panel holds the frame off.
    QPoint LandingError;
    std::optional<QPoint> LastRead;
    bool LastAnswer = false;
    std::deque<std::int64_t> LastSecond;
    int Sent = 0;
};
