// The closed loop of the window's own moves against a fake X server: where the window manager
// lands a move off, refuses the correction, or moves the window by itself, the window sends
// at most two requests a move and never more than ten in a second.
#include "MoveLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window manager that frames the client with a 4-pixel border and a 20-pixel title (Margins
// round it, the client area at ClientOffset inside), and lands every request off by Error, or
// not at all once Refusing.
class TFakeServer : public TFrameLink {
public:
    std::optional<TReading> Read() const override
    {
        return TReading{Frame, Frame.size() - Margins, Frame.marginsAdded(InvisibleBorders), Frame.topLeft() + ClientOffset};
    }
    void SendFrameTo(const QPoint &To) override
    {
        Requests.push_back(To);
        if (Deferring)
            Pending.push_back(To + Error);
        else if (!Refusing)
            Frame.moveTopLeft(To + Error);
    }
    // Lands the oldest request a deferring server holds.
    void LandNext()
    {
        Frame.moveTopLeft(Pending.front());
        Pending.erase(Pending.begin());
    }
    bool PointerButtonHeld() const override { return false; }
    std::int64_t NowMs() const override { return Now; }

    QRect Frame{QPoint(100, 100), QSize(564, 491)};
    QSize Margins{8, 24};
    QPoint ClientOffset{4, 20};
    QPoint Error;
    QMargins InvisibleBorders;
    bool Refusing = false;
    bool Deferring = false;
    std::vector<QPoint> Pending;
    std::int64_t Now = 0;
    std::vector<QPoint> Requests;
};

// A server framing the client as Frame with Margins round it: fluxbox's 2 x 24, i3's 4 x 20.
TFakeServer FramedAs(const QRect &Frame, const QSize &Margins)
{
    TFakeServer Server;
    Server.Frame = Frame;
    Server.Margins = Margins;
    return Server;
}

TEST(MoveLoop, AMoveLandedOffByABorderIsCorrectedOnceAndLandsExactly)
{
    TFakeServer Server;
    Server.Error = QPoint(-1, -1);
    TMoveLoop Loop(Server);
    ASSERT_TRUE(Loop.Ask(TMoveKind::Snap, QPoint(0, 300)));
    EXPECT_TRUE(Loop.Landed());
    EXPECT_TRUE(Loop.Landed());
    EXPECT_EQ(Server.Requests, (std::vector<QPoint>{{0, 300}, {1, 301}}));
    EXPECT_EQ(Server.Frame.topLeft(), QPoint(0, 300));
    EXPECT_EQ(Loop.Step(), TMoveLoop::TStep::Idle);
}

TEST(MoveLoop, ALandingNoEventToldIsReadBackAndCorrected)
{
    // A window manager that puts the client area where the frame was asked and tells the
    // window nothing of it: it leaves the frame where it already was, or moves only its own
    // frame window (evilwm).
    struct TCase {
        QPoint From;
        QPoint To;
    };
    for (const TCase &Case : {TCase{{721, 554}, {722, 555}}, TCase{{358, 261}, {361, 277}}}) {
        TFakeServer Server;
        Server.Error = QPoint(-1, -1);
        Server.Frame.moveTopLeft(Case.From);
        TMoveLoop Loop(Server);
        ASSERT_TRUE(Loop.Ask(TMoveKind::BringBack, Case.To));
        Loop.ReadBack();
        Loop.ReadBack();
        EXPECT_EQ(Server.Frame.topLeft(), Case.To) << Case.From.x() << "," << Case.From.y();
        EXPECT_EQ(Server.Requests.size(), 2U) << Case.From.x() << "," << Case.From.y();
        // The event that comes after all tells the same landing.
        EXPECT_TRUE(Loop.Landed());
        EXPECT_EQ(Server.Requests.size(), 2U);
    }
}

TEST(MoveLoop, TheCentringTeachesTheLandingErrorSoLaterMovesTakeOneRequest)
{
    TFakeServer Server;
    // A window manager that puts the client area where the frame was asked.
    Server.Error = QPoint(-4, -20);
    TMoveLoop Loop(Server);
    Loop.Ask(TMoveKind::Centring, QPoint(358, 266));
    Loop.Landed();
    Loop.Landed();
    ASSERT_EQ(Server.Frame.topLeft(), QPoint(358, 266));
    Server.Requests.clear();
    Loop.Ask(TMoveKind::Snap, QPoint(0, 266));
    EXPECT_TRUE(Loop.Landed());
    EXPECT_EQ(Server.Requests, (std::vector<QPoint>{{4, 286}}));
    EXPECT_EQ(Server.Frame.topLeft(), QPoint(0, 266));
}

TEST(MoveLoop, AMoveLandedByTheFrameWindowsCornerIsCorrectedOnce)
{
    TFakeServer Server;
    Server.InvisibleBorders = QMargins(10, 8, 10, 10);
    Server.Error = QPoint(10, 8);
    TMoveLoop Loop(Server);
    Loop.Ask(TMoveKind::Centring, QPoint(362, 260));
    EXPECT_TRUE(Loop.Landed());
    EXPECT_TRUE(Loop.Landed());
    EXPECT_EQ(Server.Frame.topLeft(), QPoint(362, 260));
    EXPECT_EQ(Server.Requests.size(), 2U);
}

TEST(MoveLoop, TheCentringOvertakenByTheWindowManagersLatePlacementIsSentAgain)
{
    // A centring landed exactly, then moved by the window manager: by its frame window's
    // invisible borders (its own placement, late) it is sent again; far off, or where the
    // frame window holds none, the move is a user's and stays.
    struct TCase {
        QMargins Invisible;
        QPoint Late;
        std::size_t Requests;
        QPoint Stays;
    };
    const QMargins Mutter(10, 8, 10, 10);
    for (const TCase &Case : {TCase{Mutter, {372, 268}, 2, {362, 260}}, TCase{Mutter, {366, 259}, 2, {362, 260}},
                              TCase{Mutter, {40, 300}, 1, {40, 300}}, TCase{{}, {363, 265}, 1, {363, 265}}}) {
        TFakeServer Server;
        Server.InvisibleBorders = Case.Invisible;
        TMoveLoop Loop(Server);
        Loop.Ask(TMoveKind::Centring, QPoint(362, 260));
        EXPECT_TRUE(Loop.Landed());
        Server.Now += 500;
        Server.Frame.moveTopLeft(Case.Late);
        Loop.Landed();
        Loop.Landed();
        EXPECT_EQ(Server.Requests.size(), Case.Requests) << Case.Late.x() << "," << Case.Late.y();
        EXPECT_EQ(Server.Frame.topLeft(), Case.Stays) << Case.Late.x() << "," << Case.Late.y();
    }
}

TEST(MoveLoop, ALandingErrorLearnedFromOneOffLandingIsLearnedAgain)
{
    // The move lands by the frame window's corner, its correction plainly where it was asked:
    // corrected again, the centring and a place alike.
    for (const TMoveKind Kind : {TMoveKind::Centring, TMoveKind::CommandLine}) {
        TFakeServer Server;
        Server.InvisibleBorders = QMargins(10, 8, 10, 10);
        Server.Error = QPoint(10, 8);
        TMoveLoop Loop(Server);
        Loop.Ask(Kind, QPoint(714, 500));
        Server.Error = QPoint();
        for (int I = 0; I < 4; ++I)
            EXPECT_TRUE(Loop.Landed());
        EXPECT_EQ(Server.Frame.topLeft(), QPoint(714, 500));
        EXPECT_EQ(Server.Requests, (std::vector<QPoint>{{714, 500}, {704, 492}, {714, 500}}));
    }
}

TEST(MoveLoop, AFrameATitleBarOffIsNotReadBackAsTheLandingOfARequestOnItsWay)
{
    // fluxbox, loaded: the place is read back while the frame still sits a title bar off,
    // where the window manager first put it, and an earlier place, sent before the frame was
    // known, is still to land before it.
    TFakeServer Server = FramedAs(QRect(713, 536, 558, 491), QSize(2, 24));
    Server.Deferring = true;
    Server.Pending.push_back(QPoint(706, 500));
    TMoveLoop Loop(Server);
    ASSERT_TRUE(Loop.Ask(TMoveKind::CommandLine, QPoint(712, 513)));
    Loop.ReadBack();
    EXPECT_EQ(Server.Requests.size(), 1U);
    while (!Server.Pending.empty()) {
        Server.LandNext();
        EXPECT_TRUE(Loop.Landed()) << Server.Frame.x() << "," << Server.Frame.y();
    }
    EXPECT_EQ(Server.Frame.topLeft(), QPoint(712, 513));
    EXPECT_EQ(Server.Requests.size(), 2U);
}

TEST(MoveLoop, AFrameTheWindowManagerMovesByItselfBeforeTheLandingIsNotTheLanding)
{
    struct TCase {
        const char *Name;
        QRect Frame;
        QSize Margins;
        QPoint ClientOffset;
        TMoveKind Kind;
        QPoint To;
        // Where the window manager moves the frame by itself, before the request lands.
        QPoint Meanwhile;
    };
    const TCase Cases[] = {
        // fluxbox, as it frames a new window, moves the frame a pixel down after the place was
        // asked.
        {"fluxbox", QRect(713, 535, 558, 491), QSize(2, 24), QPoint(1, 23), TMoveKind::CommandLine, QPoint(712, 513),
         QPoint(713, 536)},
        // sawfish, loaded, puts a new window's client area where a request from before it was
        // framed asked: off by (-4, -27) from the centring, within the margins, yet neither by a
        // border nor with the client area where the frame was asked. Learned, that error would
        // have been sent as a correction and kept for every later move.
        {"sawfish", QRect(358, 261, 564, 495), QSize(8, 28), QPoint(4, 24), TMoveKind::Centring, QPoint(358, 264),
         QPoint(354, 237)},
    };
    for (const TCase &Case : Cases) {
        TFakeServer Server = FramedAs(Case.Frame, Case.Margins);
        Server.ClientOffset = Case.ClientOffset;
        Server.Deferring = true;
        TMoveLoop Loop(Server);
        ASSERT_TRUE(Loop.Ask(Case.Kind, Case.To)) << Case.Name;
        Server.Frame.moveTopLeft(Case.Meanwhile);
        EXPECT_TRUE(Loop.Landed()) << Case.Name;
        Loop.ReadBack();
        EXPECT_EQ(Server.Requests, std::vector<QPoint>{Case.To}) << Case.Name;
        Server.LandNext();
        EXPECT_TRUE(Loop.Landed()) << Case.Name;
        EXPECT_EQ(Server.Frame.topLeft(), Case.To) << Case.Name;
        EXPECT_EQ(Server.Requests, std::vector<QPoint>{Case.To}) << Case.Name;
        // No landing error was learned: the next move is sent where it is asked.
        Server.Deferring = false;
        Server.Now += TMoveLoop::LandingWaitMs + 1;
        Loop.Ask(TMoveKind::Snap, QPoint(0, Case.To.y()));
        EXPECT_EQ(Server.Requests.back(), QPoint(0, Case.To.y())) << Case.Name;
    }
}

TEST(MoveLoop, ACorrectionOfAReadingFromBeforeTheLandingIsUndone)
{
    // The frame still a border off where it was when read back: corrected, and the place
    // lands after, then the needless correction.
    TFakeServer Server;
    Server.Frame.moveTopLeft(QPoint(713, 514));
    Server.Deferring = true;
    TMoveLoop Loop(Server);
    ASSERT_TRUE(Loop.Ask(TMoveKind::CommandLine, QPoint(712, 513)));
    Loop.ReadBack();
    ASSERT_EQ(Server.Requests.size(), 2U);
    Server.Deferring = false;
    Server.LandNext();
    EXPECT_TRUE(Loop.Landed());
    Server.LandNext();
    EXPECT_TRUE(Loop.Landed());
    EXPECT_TRUE(Loop.Landed());
    EXPECT_EQ(Server.Frame.topLeft(), QPoint(712, 513));
    EXPECT_EQ(Server.Requests.size(), 3U);
}

TEST(MoveLoop, AMoveAskedAgainWhileOnItsWayIsCorrectedOnceAndNotSentAgain)
{
    // i3, loaded: the command line's place is asked as the window shows and again once its
    // frame is told, after the first landed off and its correction went out. i3 tells nothing
    // of a request that leaves the frame where it is.
    TFakeServer Server = FramedAs(QRect(713, 536, 560, 487), QSize(4, 20));
    Server.Error = QPoint(-2, -18);
    TMoveLoop Loop(Server);
    ASSERT_TRUE(Loop.Ask(TMoveKind::CommandLine, QPoint(710, 517)));
    Server.Deferring = true;
    EXPECT_TRUE(Loop.Landed());
    EXPECT_FALSE(Loop.Ask(TMoveKind::CommandLine, QPoint(710, 517)));
    Server.Deferring = false;
    Server.LandNext();
    EXPECT_TRUE(Loop.Landed());
    Loop.ReadBack();
    EXPECT_EQ(Server.Frame.topLeft(), QPoint(710, 517));
    EXPECT_EQ(Server.Requests, (std::vector<QPoint>{{710, 517}, {712, 535}}));
}

TEST(MoveLoop, APlaceSentBeforeTheFrameWasKnownAndLandedLateIsNotTheLanding)
{
    // lwm, loaded: the command line's place is sent on a guess before the window is framed, and
    // again once the frame is known; lwm lands the first after the second has gone out.
    TFakeServer Server = FramedAs(QRect(713, 536, 556, 467), QSize(0, 0));
    Server.Deferring = true;
    TMoveLoop Loop(Server);
    ASSERT_TRUE(Loop.Ask(TMoveKind::CommandLine, QPoint(706, 503)));
    Server.Frame = QRect(713, 523, 570, 494);
    Server.Margins = QSize(14, 27);
    ASSERT_TRUE(Loop.Ask(TMoveKind::CommandLine, QPoint(700, 510)));
    // Read first where lwm framed it, before any request has landed.
    EXPECT_TRUE(Loop.Landed());
    Server.LandNext();
    EXPECT_TRUE(Loop.Landed());
    Loop.ReadBack();
    Server.LandNext();
    EXPECT_TRUE(Loop.Landed());
    EXPECT_EQ(Server.Frame.topLeft(), QPoint(700, 510));
    EXPECT_EQ(Server.Requests, (std::vector<QPoint>{{706, 503}, {700, 510}}));
}

TEST(MoveLoop, ANewFramePutWhereTheGuessPutTheClientAreaIsNotTheCentringsLanding)
{
    // sawfish, loaded: the centring on a guess goes out before the window is framed; sawfish
    // frames the window with the frame there, and the centring on the real frame goes out as
    // it moves the frame so that the client area is there.
    const QPoint Guess(358, 261);
    TFakeServer Server = FramedAs(QRect(Guess, QSize(556, 467)), QSize(0, 0));
    TMoveLoop Loop(Server);
    ASSERT_TRUE(Loop.Ask(TMoveKind::CentringOnGuess, Guess));
    Server.Frame = QRect(Guess, QSize(564, 495));
    Server.Margins = QSize(8, 28);
    Server.ClientOffset = QPoint(4, 24);
    Server.Deferring = true;
    ASSERT_TRUE(Loop.Ask(TMoveKind::Centring, QPoint(358, 264)));
    Server.Frame.moveTopLeft(Guess - Server.ClientOffset);
    EXPECT_TRUE(Loop.Landed());
    Loop.ReadBack();
    Server.LandNext();
    EXPECT_TRUE(Loop.Landed());
    Loop.ReadBack();
    EXPECT_EQ(Server.Frame.topLeft(), QPoint(358, 264));
    EXPECT_EQ(Server.Requests, (std::vector<QPoint>{Guess, {358, 264}}));
}

TEST(MoveLoop, ARefusedCorrectionLeavesTheFrameWhereItLanded)
{
    TFakeServer Server;
    Server.Error = QPoint(-1, 0);
    TMoveLoop Loop(Server);
    Loop.Ask(TMoveKind::Snap, QPoint(0, 300));
    Server.Refusing = true;
    Loop.Landed();
    // The window manager sends a configure event all the same, where the frame stays.
    for (int I = 0; I < 5; ++I)
        EXPECT_TRUE(Loop.Landed());
    EXPECT_EQ(Server.Requests.size(), 2U);
    // Once the wait is over, a move is the user's.
    Server.Now += TMoveLoop::LandingWaitMs + 1;
    Server.Frame.translate(0, 40);
    EXPECT_FALSE(Loop.Landed());
    EXPECT_EQ(Loop.Step(), TMoveLoop::TStep::Idle);
    EXPECT_EQ(Server.Requests.size(), 2U);
}

TEST(MoveLoop, TheWindowManagersOwnMovesAreNotTheWindowsAndSendNothing)
{
    TFakeServer Server;
    TMoveLoop Loop(Server);
    // A double click the window manager answers by walking the window down in steps.
    for (int Step = 1; Step <= 20; ++Step) {
        Server.Frame.translate(0, 22);
        EXPECT_FALSE(Loop.Landed());
    }
    EXPECT_TRUE(Server.Requests.empty());
}

TEST(MoveLoop, AMoveLandedFarOffIsSomeoneElsesAndNotChased)
{
    TFakeServer Server;
    TMoveLoop Loop(Server);
    Loop.Ask(TMoveKind::Snap, QPoint(0, 300));
    // The user's next drag, before the landing: far from where the snap asked.
    Server.Frame.moveTopLeft(QPoint(400, 500));
    EXPECT_FALSE(Loop.Landed());
    EXPECT_EQ(Server.Requests.size(), 1U);
}

TEST(MoveLoop, AMoveThatBringsNoLandingWithinTheWaitWasRefused)
{
    TFakeServer Server;
    Server.Refusing = true;
    TMoveLoop Loop(Server);
    Loop.Ask(TMoveKind::Snap, QPoint(0, 300));
    Server.Now += TMoveLoop::LandingWaitMs + 1;
    Server.Frame.translate(1, 1);
    EXPECT_FALSE(Loop.Landed());
    EXPECT_EQ(Server.Requests.size(), 1U);
}

TEST(MoveLoop, APlaceOvertakenByTheWindowManagersOwnIsSentAgainTwiceAtMost)
{
    TFakeServer Server;
    TMoveLoop Loop(Server);
    Loop.Ask(TMoveKind::CommandLine, QPoint(10, 20));
    EXPECT_TRUE(Loop.Landed());
    for (int I = 0; I < 4; ++I) {
        Server.Frame.moveTopLeft(QPoint(300, 200));
        Loop.Landed();
        // The place sent again, landed.
        Loop.Landed();
    }
    EXPECT_EQ(Server.Requests.size(), 3U);
}

TEST(MoveLoop, NoMoreThanTenRequestsGoOutInAnySecond)
{
    TFakeServer Server;
    TMoveLoop Loop(Server);
    int Sent = 0;
    for (int I = 0; I < 30; ++I) {
        Server.Now += 20;
        Sent += Loop.Ask(TMoveKind::Snap, QPoint(I % 2 == 0 ? 0 : 50, 300)) ? 1 : 0;
    }
    EXPECT_EQ(Sent, TMoveLoop::MaxPerSecond);
    Server.Now += 1000;
    EXPECT_TRUE(Loop.Ask(TMoveKind::Snap, QPoint(70, 300)));
}

TEST(MoveLoop, NoRequestWhereTheFrameIsAlreadyThere)
{
    TFakeServer Server;
    TMoveLoop Loop(Server);
    EXPECT_FALSE(Loop.Ask(TMoveKind::Snap, Server.Frame.topLeft()));
    EXPECT_TRUE(Server.Requests.empty());
}

}  // namespace
