/*
 * Drives TScene through SetUpScene and TickScene and checks what each leaves behind: rates,
 * colours, the MCP, the chain of chasers, the stored tick and the use of the generator. SceneTest
 * supplies a fresh scene with a counter set through FakeNow and a fixed seed, and its references
 * let a test read or move the scene's parts directly. Expected positions are either worked out by
 * hand or obtained by applying Follow to a copy of a chaser taken before the tick. The last test
 * builds its own scenes, to show that they share no state.
 */
#include "SceneFixture.h"

#include <ostream>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

constexpr std::int32_t W = 556;
constexpr std::int32_t H = 467;
// The even width and odd height put the centre at (278, 233), with the half pixel in y cut off.
constexpr TRect Surface{0, 0, W, H};

// Comparing bits catches a rate that is off by a single unit in the last place.
std::uint32_t BitsOf(float F) { return std::bit_cast<std::uint32_t>(F); }

TEST_F(SceneTest, RatesRampFromHeadToTailByTheirBitPatterns)
{
    Scene.SetUpScene(W, H);
    const float Up = std::numeric_limits<float>::infinity();
    // Entries 4, 7 and 9 lie one float above the literal. Evaluating the ramp in another precision
    // or order would lose that unit, and a different rate can change how a step rounds.
    const float Expected[ChaserCount] = {
        0.28f, 0.27f, 0.26f, 0.25f, std::nextafter(0.24f, Up),
        0.23f, 0.22f, std::nextafter(0.21f, Up), 0.20f, std::nextafter(0.19f, Up)};
    for (int I = 0; I < ChaserCount; ++I) {
        EXPECT_EQ(BitsOf(Chasers[I].Rate.X), BitsOf(Expected[I])) << "chaser " << I;
        EXPECT_EQ(BitsOf(Chasers[I].Rate.Y), BitsOf(Expected[I])) << "chaser " << I;
    }
    EXPECT_EQ(Chasers[3].Rate.X, 0.25f);
}

TEST_F(SceneTest, ColoursAreGreyLevelsShiftedTowardRedAndGreen)
{
    Scene.SetUpScene(W, H);
    const int Levels[ChaserCount] = {0, 22, 44, 67, 89, 111, 133, 156, 178, 200};
    for (int I = 0; I < ChaserCount; ++I) {
        const TColor C = Chasers[I].Color;
        EXPECT_EQ(RedOf(C), Levels[I] + 37) << "chaser " << I;
        EXPECT_EQ(GreenOf(C), Levels[I] + 18) << "chaser " << I;
        EXPECT_EQ(BlueOf(C), Levels[I]) << "chaser " << I;
        EXPECT_EQ(C >> 24, 0);
    }
}

TEST_F(SceneTest, SetUpPutsEveryoneAtTheCentreForEvenAndOddSizes)
{
    // Integer division cuts the half off: 5 x 3 has its centre at (2, 1), and a surface 1 wide has
    // it at 0.
    const struct {
        std::int32_t W, H;
        TPoint Centre;
    } Cases[] = {{556, 467, {278, 233}}, {5, 3, {2, 1}}, {1, 0, {0, 0}}, {0, 0, {0, 0}}};
    for (const auto &Case : Cases) {
        Scene.SetUpScene(Case.W, Case.H);
        EXPECT_EQ(MCP, Case.Centre) << Case.W << " x " << Case.H;
        for (const TChaser &C : Chasers)
            EXPECT_TRUE(C.IsAt(Case.Centre)) << Case.W << " x " << Case.H;
    }
}

TEST_F(SceneTest, GreyLevelsClamp)
{
    EXPECT_EQ(GrayColor(-5), 0);
    EXPECT_EQ(GrayColor(0), 0);
    EXPECT_EQ(GrayColor(128), 0x808080);
    EXPECT_EQ(GrayColor(255), 0xFFFFFF);
    EXPECT_EQ(GrayColor(300), 0xFFFFFF);
}

TEST_F(SceneTest, InsideRectCountsAllFourEdges)
{
    EXPECT_TRUE(InsideRect({0, 0}, Surface));
    EXPECT_TRUE(InsideRect({W, H}, Surface));
    EXPECT_FALSE(InsideRect({-1, 5}, Surface));
    EXPECT_FALSE(InsideRect({5, H + 1}, Surface));
}

TEST_F(SceneTest, StillPointTimeline)
{
    Scene.SetUpScene(W, H);
    const TPoint Start = MCP;
    const TPoint Target{Start.X + 100, Start.Y + 50};
    const TCursorQuery Query = CursorAt(Target);
    // Offsets from the centre keep the expected numbers independent of the surface's size.
    auto Offset = [&](int K) { return TPoint{Chasers[K].X - Start.X, Chasers[K].Y - Start.Y}; };

    ASSERT_TRUE(Scene.TickScene(true, Query, Surface));
    // The chasers move in order, each toward the place its predecessor has just reached. In x the
    // head makes 28; 28 x 0.27 = 7.56 gives 8; 8 x 0.26 = 2.08 gives 2; 2 x 0.25 is a tie that
    // rounds to 0, so chaser 3 snaps to 2, and the rest are drawn along in the same tick.
    EXPECT_EQ(Offset(0), (TPoint{28, 14}));
    EXPECT_EQ(Offset(1), (TPoint{8, 4}));
    for (int K = 2; K < ChaserCount; ++K)
        EXPECT_EQ(Offset(K), (TPoint{2, 1})) << "chaser " << K;

    ASSERT_TRUE(Scene.TickScene(true, Query, Surface));
    // Chaser 1 is at 8 with the head at 48: 40 x 0.27 = 10.8 adds 11 and gives 19. Chaser 2 adds
    // 17 x 0.26 = 4.42, so 4, and gives 6. Chaser 3 adds a quarter of 4 and gives 3, and those
    // behind snap to it from one pixel away.
    EXPECT_EQ(Offset(0), (TPoint{48, 24}));
    EXPECT_EQ(Offset(1), (TPoint{19, 9}));
    EXPECT_EQ(Offset(2), (TPoint{6, 3}));
    for (int K = 3; K < ChaserCount; ++K)
        EXPECT_EQ(Offset(K), (TPoint{3, 3})) << "chaser " << K;

    // Zero stands for not arrived yet. Ticks 1 and 2 have already run above, so the count goes on
    // from 3.
    std::vector<int> Arrival(ChaserCount, 0);
    for (int Tick = 3; Tick <= 80; ++Tick) {
        ASSERT_TRUE(Scene.TickScene(true, Query, Surface));
        for (int K = 0; K < ChaserCount; ++K) {
            if (Chasers[K].IsAt(Target) && Arrival[K] == 0)
                Arrival[K] = Tick;
            // Once a chaser has arrived, it is checked on every later tick, so a chaser that
            // overshoots or drifts away is caught.
            if (Arrival[K] != 0) {
                EXPECT_TRUE(Chasers[K].IsAt(Target)) << "chaser " << K << " left the point at tick " << Tick;
            }
        }
    }
    EXPECT_EQ(Arrival, (std::vector<int>{14, 19, 23, 26, 31, 35, 40, 45, 50, 55}));
    EXPECT_EQ(MCP, Target);
}

TEST_F(SceneTest, TickStoresTheCounterIncludingWrap)
{
    Scene.SetUpScene(W, H);
    // Values on both sides of the sign bit and of the wrap to 0 show that the counter is stored as
    // it is, without comparing it to the previous one.
    for (std::uint32_t Now : {1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0u}) {
        FakeNow = Now;
        Scene.TickScene(false, NoCursor(), Surface);
        EXPECT_EQ(LastTick, Now);
    }
}

TEST_F(SceneTest, FirstRedDotTickJumpsAndHeadStepsTowardTheNewDot)
{
    Scene.SetUpScene(W, H);
    // Set-up leaves the head exactly on the MCP, so the very first tick without the cursor draws a
    // dot.
    const TChaser HeadBefore = Chasers[0];
    ASSERT_TRUE(Scene.TickScene(false, NoCursor(), Surface));
    EXPECT_NE(MCP, (TPoint{278, 233}));
    TChaser Expected = HeadBefore;
    Expected.Follow(MCP);
    // The comparison takes in rate and colour as well, so it also shows that a tick changes
    // nothing but the position.
    EXPECT_EQ(Chasers[0], Expected);
}

TEST_F(SceneTest, RedDotJumpsInTheTickAfterTheHeadLands)
{
    Scene.SetUpScene(W, H);
    // Moves the dot off the head by hand; otherwise the first tick would draw a new one at once.
    MCP = TPoint{300, 250};
    int Tick = 0;
    while (!Chasers[0].IsAt(MCP)) {
        // A bound, so that a head that never lands fails the test instead of hanging it.
        ASSERT_LT(++Tick, 100);
        const TPoint Dot = MCP;
        Scene.TickScene(false, NoCursor(), Surface);
        ASSERT_EQ(MCP, Dot) << "the dot stays until the head is on it";
    }
    ASSERT_FALSE(Chasers[ChaserCount - 1].IsAt(MCP)) << "only the head has to be there";
    const TPoint Landed = MCP;
    const TChaser Head = Chasers[0];
    // TickScene tests for arrival before it moves the head. The tick that lands therefore keeps
    // the dot, and this next one replaces it.
    Scene.TickScene(false, NoCursor(), Surface);
    EXPECT_NE(MCP, Landed);
    TChaser Expected = Head;
    Expected.Follow(MCP);
    EXPECT_EQ(Chasers[0], Expected);
}

TEST_F(SceneTest, NewDotDrawsYBeforeX)
{
    Scene.SetUpScene(W, H);
    Random.RandSeed(99);
    // Both draws come from one generator, so their order decides which number goes to which axis.
    // Swapping them here or in TickScene gives a different dot.
    const std::int32_t Y = Random.RandomBetween(DotMargin, H - DotMargin);
    const std::int32_t X = Random.RandomBetween(DotMargin, W - DotMargin);
    Random.RandSeed(99);
    Scene.TickScene(false, NoCursor(), Surface);
    EXPECT_EQ(MCP, (TPoint{X, Y}));
}

struct DotBounds {
    const char *Name;
    std::int32_t Size;
    std::int32_t Low, High;  // inclusive
};

void PrintTo(const DotBounds &Case, std::ostream *Out) { *Out << Case.Name; }

class SceneDotBounds : public SceneTest, public testing::WithParamInterface<DotBounds> {};

TEST_P(SceneDotBounds, NewDotsCoverExactlyTheirRange)
{
    const DotBounds &B = GetParam();
    Scene.SetUpScene(W, H);
    // Sets drop repeats and stay sorted, so their size counts the distinct values and their ends
    // are the extremes.
    std::set<std::int32_t> Xs, Ys;
    for (int I = 0; I < 4000; ++I) {
        Chasers[0].X = MCP.X;  // keep the head on the dot so that every tick draws a new one
        Chasers[0].Y = MCP.Y;
        Scene.TickScene(false, NoCursor(), TRect{0, 0, B.Size, B.Size});
        ASSERT_GE(MCP.X, B.Low);
        ASSERT_LE(MCP.X, B.High);
        ASSERT_GE(MCP.Y, B.Low);
        ASSERT_LE(MCP.Y, B.High);
        Xs.insert(MCP.X);
        Ys.insert(MCP.Y);
    }
    // The narrow ranges hold at most 30 values, and 4000 draws are expected to hit every one. For
    // the wide range only the two ends are required.
    if (B.High - B.Low < 50) {
        EXPECT_EQ(static_cast<std::int32_t>(Xs.size()), B.High - B.Low + 1);
        EXPECT_EQ(static_cast<std::int32_t>(Ys.size()), B.High - B.Low + 1);
    } else {
        EXPECT_EQ(*Xs.begin(), B.Low);
        EXPECT_EQ(*Xs.rbegin(), B.High);
    }
}

// The dot is drawn from 15 up to, but not including, size - 15. Size 200 gives 15 to 184, and at
// 30 the bounds meet and leave 15. Below that they swap: 20 gives 5 to 14, and 0 gives -15 to 14,
// which lies partly off the surface.
INSTANTIATE_TEST_SUITE_P(Sizes, SceneDotBounds,
                         testing::Values(DotBounds{"Normal200", 200, 15, 184}, DotBounds{"Exactly31", 31, 15, 15},
                                         DotBounds{"Exactly30", 30, 15, 15}, DotBounds{"Width20", 20, 5, 14},
                                         DotBounds{"Width10", 10, -5, 14}, DotBounds{"Zero", 0, -15, 14}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(SceneTest, RandomBetweenBounds)
{
    EXPECT_EQ(Random.RandomBetween(15, 15), 15);
    EXPECT_EQ(Random.RandomBetween(-7, -7), -7);
    constexpr auto Min = std::numeric_limits<std::int32_t>::min();
    constexpr auto Max = std::numeric_limits<std::int32_t>::max();
    for (int I = 0; I < 1000; ++I) {
        // The bounds are given in reverse and span the whole 32-bit range, whose width no longer
        // fits a signed 32-bit number.
        const std::int32_t V = Random.RandomBetween(Max, Min);
        ASSERT_LT(V, Max) << "the larger bound is excluded";
        const std::int32_t Two = Random.RandomBetween(8, 6);
        ASSERT_TRUE(Two == 6 || Two == 7);
    }
}

struct CursorCase {
    const char *Name;
    TPoint Cursor;
    TPoint Expected;
};

void PrintTo(const CursorCase &Case, std::ostream *Out) { *Out << Case.Name; }

class SceneCursor : public SceneTest, public testing::WithParamInterface<CursorCase> {};

TEST_P(SceneCursor, InsideIsTakenOutsideGoesToTheCentre)
{
    Scene.SetUpScene(W, H);
    Chasers[0].X = 0;  // the head's position must not matter
    ASSERT_TRUE(Scene.TickScene(true, CursorAt(GetParam().Cursor), Surface));
    EXPECT_EQ(MCP, GetParam().Expected);
}

constexpr TPoint Centre{W / 2, H / 2};
// W and H themselves count as inside and are taken as they are; one pixel further, on either axis,
// sends the MCP to the centre of the surface.
INSTANTIATE_TEST_SUITE_P(
    Positions, SceneCursor,
    testing::Values(CursorCase{"Inside", {10, 20}, {10, 20}}, CursorCase{"TopLeftCorner", {0, 0}, {0, 0}},
                    CursorCase{"RightEdge", {W, 100}, {W, 100}}, CursorCase{"BottomEdge", {100, H}, {100, H}},
                    CursorCase{"LeftOfSurface", {-1, 100}, Centre}, CursorCase{"AboveSurface", {100, -1}, Centre},
                    CursorCase{"RightOfSurface", {W + 1, 100}, Centre},
                    CursorCase{"BelowSurface", {100, H + 1}, Centre},
                    CursorCase{"FarAway", {std::numeric_limits<std::int32_t>::min(), 0}, Centre}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(SceneTest, FailedQueryKeepsTheSceneButTakesTheTick)
{
    Scene.SetUpScene(W, H);
    // One good tick first moves the chain off the centre, so the comparison below is not made
    // against the plain set-up state.
    Scene.TickScene(true, CursorAt({10, 10}), Surface);
    const auto ChasersBefore = Chasers;
    const TPoint MCPBefore = MCP;
    FakeNow = 4242;
    std::uint32_t TickSeenByQuery = 0;
    const TCursorQuery Failing = [&]() -> std::optional<TPoint> {
        // LastTick refers into the scene, so the query sees what TickScene has written up to that
        // moment.
        TickSeenByQuery = LastTick;
        return std::nullopt;
    };
    EXPECT_FALSE(Scene.TickScene(true, Failing, Surface));
    EXPECT_EQ(TickSeenByQuery, 4242u) << "the counter is read before the query";
    EXPECT_EQ(LastTick, 4242u);
    EXPECT_EQ(MCP, MCPBefore);
    EXPECT_EQ(Chasers, ChasersBefore);

    EXPECT_TRUE(Scene.TickScene(true, CursorAt({10, 10}), Surface)) << "the next tick tries again";
    EXPECT_NE(Chasers, ChasersBefore);
}

TEST_F(SceneTest, RedDotModeNeverAsksForTheCursor)
{
    Scene.SetUpScene(W, H);
    int Calls = 0;
    // Returns a valid point, so an unwanted call would be counted and not end the tick early.
    const TCursorQuery Counting = [&]() -> std::optional<TPoint> {
        ++Calls;
        return TPoint{1, 1};
    };
    for (int I = 0; I < 20; ++I)
        EXPECT_TRUE(Scene.TickScene(false, Counting, Surface));
    EXPECT_EQ(Calls, 0);
}

TEST_F(SceneTest, SwitchingModesResetsNothing)
{
    Scene.SetUpScene(W, H);
    const TPoint Cursor{100, 80};
    for (int I = 0; I < 3; ++I)
        Scene.TickScene(true, CursorAt(Cursor), Surface);
    // A copy, since Chasers refers to the live scene and changes with the next tick.
    const auto Chain = Chasers;
    // After three ticks the head must still be on its way, or the next one would draw a dot at
    // once.
    ASSERT_FALSE(Chasers[0].IsAt(Cursor));

    // Back in red-dot mode the head finishes its way to where the cursor was, then the dot jumps.
    Scene.TickScene(false, NoCursor(), Surface);
    EXPECT_EQ(MCP, Cursor);
    TChaser Head = Chain[0];
    Head.Follow(Cursor);
    EXPECT_EQ(Chasers[0], Head);
    int Ticks = 0;
    while (!Chasers[0].IsAt(Cursor)) {
        ASSERT_LT(++Ticks, 50);
        Scene.TickScene(false, NoCursor(), Surface);
        ASSERT_EQ(MCP, Cursor);
    }
    Scene.TickScene(false, NoCursor(), Surface);
    EXPECT_NE(MCP, Cursor);
}

TEST_F(SceneTest, CursorHeldStillGathersTheWholeChainAndNeverDrawsADot)
{
    Scene.SetUpScene(W, H);
    const TPoint Cursor{40, 400};
    // Notes the first number this seed yields, then seeds again. If some tick had drawn in
    // between, the draw at the end would come from further along the sequence.
    Random.RandSeed(7);
    const std::int32_t FirstDraw = Random.RandomBetween(0, 1000000);
    Random.RandSeed(7);
    for (int I = 0; I < 120; ++I)
        Scene.TickScene(true, CursorAt(Cursor), Surface);
    for (const TChaser &C : Chasers)
        EXPECT_TRUE(C.IsAt(Cursor));
    EXPECT_EQ(Random.RandomBetween(0, 1000000), FirstDraw) << "no random draw took place";
}

// Two scenes hold apart what they are and what they draw: one ticking neither moves the other
// nor takes from its generator.
TEST(SceneOwnership, TwoScenesTickApart)
{
    TScene A, B;
    // A lambda without captures converts to the plain function pointer that TTickSource is.
    A.TickCount = [] { return std::uint32_t{500}; };
    B.TickCount = [] { return std::uint32_t{900}; };
    for (TScene *S : {&A, &B}) {
        S->Random.RandSeed(31);
        S->SetUpScene(W, H);
    }
    // The copy includes the state of B's generator, so Fresh can later replay B's first draw.
    const TScene Fresh = B;
    const TCursorQuery None = [] { return std::optional<TPoint>(); };
    for (int I = 0; I < 40; ++I)
        ASSERT_TRUE(A.TickScene(false, None, Surface));
    EXPECT_EQ(B.MCP, Fresh.MCP);
    EXPECT_EQ(B.Chasers, Fresh.Chasers);
    // Set-up does not write LastTick, so it is still zero before B's first tick.
    EXPECT_EQ(B.LastTick, 0u);

    ASSERT_TRUE(B.TickScene(false, None, Surface));
    // Starts from B's state before A ticked. Had A's forty ticks taken numbers from B's generator,
    // the two dots below would differ.
    TScene First = Fresh;
    First.TickCount = [] { return std::uint32_t{900}; };
    ASSERT_TRUE(First.TickScene(false, None, Surface));
    EXPECT_EQ(B.MCP, First.MCP) << "B's first dot is the one its own seed gives";
    EXPECT_EQ(B.LastTick, 900u);
    EXPECT_EQ(A.LastTick, 500u);
}

}  // namespace
