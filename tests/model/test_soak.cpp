/*
 * Drives the scene with random window sizes, follow settings and cursor points, and judges each
 * tick by comparing chain and dot with copies taken just before it. The run is split into phases,
 * each holding its input fixed. Each fortieth is a landing: a still cursor in a window of random
 * size, long enough for the chain to gather on one point. Faults are counted while the run goes
 * on, and the verdict comes at the end.
 */
#include "SceneFixture.h"

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>

namespace {

using Limits = std::numeric_limits<std::int32_t>;

// Ten million ticks through every kind of input the window can give, each one checked.
class SceneSoak : public SceneTest {
protected:
    // The fixed seed, with plain remainders instead of library distributions, repeats the same
    // draws on each run, so a reported tick can be reached again.
    std::mt19937_64 Gen{20261222};

    std::int32_t AnySize()
    {
        switch (Gen() % 8) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 20;
        case 3: return 30;
        case 4: return static_cast<std::int32_t>(Gen() % Limits::max());  // very large
        default: return static_cast<std::int32_t>(Gen() % 2000);
        }
    }
    std::int32_t AnyCoordinate() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Gen())); }
    // Widened to 64 bits before adding one, since Size may be 2147483647; the result runs from 0
    // to Size, both included.
    std::int32_t Within(std::int32_t Size) { return static_cast<std::int32_t>(Gen() % (std::uint64_t{static_cast<std::uint32_t>(Size)} + 1)); }

    // One axis of one step: no passing the target, and strictly closer unless already there.
    static bool StepIsSound(std::int32_t Before, std::int32_t After, std::int32_t Target)
    {
        // Taken in 64 bits because the distance between two 32-bit coordinates can overflow 32.
        // From 10 towards 4, D is -6: stopping at 5 leaves -1 and passes, 3 leaves 1 and has gone
        // past, 10 leaves -6 and has stalled.
        const std::int64_t D = std::int64_t{Target} - Before;
        const std::int64_t Left = std::int64_t{Target} - After;
        if (D == 0)
            return Left == 0;
        if (Left != 0 && (Left > 0) != (D > 0))
            return false;
        return (Left < 0 ? -Left : Left) < (D < 0 ? -D : D);
    }

    static bool DotWithin(std::int32_t V, std::int32_t Size)
    {
        // A size under two margins turns the bounds round, hence min and max. The upper bound is
        // left out, except where both meet and only that one value can stand.
        const std::int32_t Lo = std::min(DotMargin, Size - DotMargin);
        const std::int32_t Hi = std::max(DotMargin, Size - DotMargin);
        return Lo == Hi ? V == Lo : (Lo <= V && V < Hi);
    }
};

TEST_F(SceneSoak, TenMillionTicksStaySound)
{
    constexpr long TotalTicks = 10'000'000;
    constexpr int LandingHold = 1000;  // ticks in which a still point gathers the whole chain
    std::int32_t W = 556, H = 467;
    Scene.SetUpScene(W, H);
    bool Follow = false;
    TPoint Cursor{0, 0};
    // Captures Cursor by reference, so each phase's new point reaches the scene through this one
    // query.
    const TCursorQuery Query = [&Cursor] { return std::optional<TPoint>(Cursor); };

    long Ticks = 0, Phases = 0, Jumps = 0, Landings = 0;
    int SlowestLanding = 0;
    std::ostringstream Faults;
    int FaultCount = 0;
    auto Fault = [&](const std::string &What) {
        if (++FaultCount <= 5)
            Faults << "tick " << Ticks << ": " << What << "\n";
    };

    while (Ticks < TotalTicks) {
        ++Phases;
        const bool Landing = Phases % 40 == 0;
        long Length = Landing ? LandingHold : 1 + static_cast<long>(Gen() % 300);
        if (Landing || Gen() % 3 == 0) {
            W = Landing ? static_cast<std::int32_t>(1 + Gen() % Limits::max()) : AnySize();
            H = Landing ? static_cast<std::int32_t>(1 + Gen() % Limits::max()) : AnySize();
        }
        Follow = Landing || Gen() % 2 == 0;
        Cursor = (Landing || Gen() % 2 == 0) ? TPoint{Within(W), Within(H)} : TPoint{AnyCoordinate(), AnyCoordinate()};
        const TRect Surface{0, 0, W, H};

        int LandedAt = -1;
        for (long I = 0; I < Length && Ticks < TotalTicks; ++I, ++Ticks) {
            const auto Before = Chasers;
            const TPoint DotBefore = MCP;
            if (!Scene.TickScene(Follow, Query, Surface)) {
                Fault("the query cannot fail here");
                continue;
            }
            if (Follow) {
                const TPoint Expected = InsideRect(Cursor, Surface) ? Cursor : TPoint{W / 2, H / 2};
                if (MCP != Expected)
                    Fault("the MCP is not the cursor or the centre");
            } else if (MCP != DotBefore) {
                ++Jumps;
                if (!Before[0].IsAt(DotBefore))
                    Fault("the dot moved before the head was on it");
                if (!DotWithin(MCP.X, W) || !DotWithin(MCP.Y, H))
                    Fault("a new dot outside its bounds");
            }
            for (int K = 0; K < ChaserCount; ++K) {
                // A follower is judged against where the one ahead stands after this tick, so the
                // chain has to move head first.
                const TPoint Target = K == 0 ? MCP : TPoint{Chasers[K - 1].X, Chasers[K - 1].Y};
                if (!StepIsSound(Before[K].X, Chasers[K].X, Target.X) || !StepIsSound(Before[K].Y, Chasers[K].Y, Target.Y))
                    Fault("chaser " + std::to_string(K) + " passed its target or stalled");
            }
            if (Landing && LandedAt < 0 && Chasers[ChaserCount - 1].IsAt(MCP))
                LandedAt = static_cast<int>(I + 1);
        }
        // A landing phase that reaches the end of the run is not judged, as it may have been cut
        // short.
        if (Landing && Ticks < TotalTicks) {
            ++Landings;
            if (LandedAt < 0)
                Fault("the chain did not gather at a still point within " + std::to_string(LandingHold) + " ticks");
            SlowestLanding = std::max(SlowestLanding, LandedAt);
            for (const TChaser &C : Chasers)
                if (!C.IsAt(MCP))
                    Fault("a chaser left the still point");
        }
    }
    EXPECT_EQ(FaultCount, 0) << Faults.str();
    // Without these floors the run could pass having hardly tried the jump and landing checks.
    EXPECT_GT(Jumps, 1000);
    EXPECT_GT(Landings, 100);
    RecordProperty("SlowestLanding", SlowestLanding);
}

}  // namespace
