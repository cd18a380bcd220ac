// Where the window goes once the window manager has told its frame: centred again, put where
// the command line asked, or left where the window manager placed it.
#include "StartPlace.h"

#include <gtest/gtest.h>

namespace {

using TNext = TStartPlace::TNext;

const QSize Client(556, 467);
// Centred on the guessed 564 x 501 frame of a 1280 x 1024 screen.
const QPoint Guess(358, 261);

struct TCase {
    const char *Name;
    std::optional<QPoint> CommandLine;
    TStartPlace::TNow Now;
    TNext Expected;
};

void PrintTo(const TCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class StartPlace : public testing::TestWithParam<TCase> {};

TEST_P(StartPlace, FollowsTheFrameTheWindowManagerTold)
{
    const TCase &C = GetParam();
    TStartPlace Place;
    EXPECT_FALSE(Place.Guessed());
    Place.CentredOnGuess(Guess, Client);
    EXPECT_TRUE(Place.Guessed());
    Place.Placed(C.CommandLine.value_or(Guess));
    EXPECT_EQ(Place.Next(C.Now), C.Expected);
}

TStartPlace::TNow Framed(QRect Frame, QSize Invisible = {}, QSize Size = Client)
{
    return {true, Size, Frame.topLeft() + QPoint(4, 20), Frame, Invisible};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartPlace,
    testing::Values(
        TCase{"FrameNotToldYet", {}, {true, Client, Guess, std::nullopt, {}}, TNext::Wait},
        // The client area put where the frame was asked.
        TCase{"LandedByTheGuessedClientArea", {}, Framed(QRect(Guess, QSize(564, 491))), TNext::Centre},
        // lwm: its border above the place asked.
        TCase{"LandedOffByTheFramesMargins", {}, Framed(QRect(Guess - QPoint(4, 24), QSize(564, 491))), TNext::Centre},
        // mutter, under load: by its frame window's corner.
        TCase{"LandedByTheFrameWindowsCorner", {}, Framed(QRect(Guess + QPoint(30, 40), QSize(556, 504)), {60, 80}),
              TNext::Centre},
        TCase{"PlacedByTheWindowManagerSince", {}, Framed(QRect(100, 80, 564, 491)), TNext::Leave},
        TCase{"Maximised", {}, {false, {1280, 1000}, {0, 24}, QRect(0, 0, 1280, 1024), {}}, TNext::Done},
        TCase{"ResizedByTheWindowManager", {}, Framed(QRect(Guess, QSize(664, 591)), {}, {656, 567}), TNext::Done},
        TCase{"CommandLinePlace", QPoint(10, 20), Framed(QRect(10, 20, 564, 491)), TNext::PlaceAsCommandLine},
        // The place still holds where the window manager sized the window its own way.
        TCase{"CommandLinePlaceResized", QPoint(10, 20), Framed(QRect(10, 20, 664, 591), {}, {656, 567}),
              TNext::PlaceAsCommandLine},
        TCase{"CommandLinePlaceBeforeTheFrame", QPoint(10, 20), {true, Client, {10, 20}, std::nullopt, {}},
              TNext::Wait}),
    [](const testing::TestParamInfo<TCase> &Info) { return std::string(Info.param.Name); });

}  // namespace
