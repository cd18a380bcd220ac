/*
 * Checks the easing step of a single chaser, from hand-worked positions up to the limits of 32-bit
 * coordinates. The small cases go through At and Follow and fix the rounding and the final snap.
 * The large ones compare Follow with ReferenceFollow, which does the same sum in long double, over
 * a fixed pseudo-random sequence. The last test calls RoundedStep directly with distances built by
 * modular arithmetic, where a product in double would round the wrong way.
 */
#include "Chaser.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

TChaser At(std::int32_t X, std::int32_t Y, float RX, float RY)
{
    // Aggregate initialization: the values follow the order of TChaser's fields, so reordering
    // those fields breaks this line.
    return TChaser{X, Y, MakeRate(RX, RY), clBlack};
}

TEST(ChaserRecord, MakeRateKeepsTheOrderOfItsArguments)
{
    // Both values are exact in binary and differ, so swapped arguments would show.
    const TRate R = MakeRate(0.25f, 0.5f);
    EXPECT_EQ(R.X, 0.25f);
    EXPECT_EQ(R.Y, 0.5f);
}

TEST(ChaserRecord, IsAtComparesBothCoordinates)
{
    const TChaser C = At(3, 4, 0.28f, 0.28f);
    EXPECT_TRUE(C.IsAt(3, 4));
    EXPECT_TRUE(C.IsAt(TPoint{3, 4}));
    EXPECT_FALSE(C.IsAt(3, 5));
    EXPECT_FALSE(C.IsAt(TPoint{2, 4}));
}

TEST(ChaserFollow, HeadRateFromZeroTowardHundred)
{
    // Each entry adds the rounded 0.28 of what is left: 28 leaves 72, 20.16 gives 20 and 48, then
    // 14.56 gives 15 and 63. From 99 the step 0.28 rounds to zero, and the chaser snaps to 100.
    const std::vector<std::int32_t> Expected{28, 48, 63, 73, 81, 86, 90, 93, 95, 96, 97, 98, 99, 100};
    TChaser C = At(0, 0, 0.28f, 0.28f);
    std::vector<std::int32_t> Seen;
    for (std::size_t I = 0; I < Expected.size(); ++I) {
        C.Follow(100, 0);
        Seen.push_back(C.X);
    }
    EXPECT_EQ(Seen, Expected);
    C.Follow(100, 0);
    EXPECT_EQ(C.X, 100) << "a chaser on its target stays there";
}

TEST(ChaserFollow, NegativeDistanceMirrorsThePositiveOne)
{
    TChaser Up = At(0, 0, 0.28f, 0.28f);
    TChaser Down = At(100, 0, 0.28f, 0.28f);
    // Sixteen steps take in the fourteen needed to arrive and two more at rest. The mirror holds
    // because ties go to even, which treats both signs alike; rounding halves upward would break
    // it.
    for (int I = 0; I < 16; ++I) {
        Up.Follow(100, 0);
        Down.Follow(0, 0);
        ASSERT_EQ(Down.X, 100 - Up.X) << "step " << I;
    }
    TChaser First = At(100, 0, 0.28f, 0.28f);
    First.Follow(0, 0);
    EXPECT_EQ(First.X, 72);
}

struct StepCase {
    const char *Name;
    float Rate;
    std::int32_t Distance;
    std::int32_t Expected;  // position reached from 0
};

// Found by GoogleTest through argument-dependent lookup, so it must stay in the same namespace as
// StepCase.
void PrintTo(const StepCase &Case, std::ostream *Out) { *Out << Case.Name; }

class ChaserStep : public testing::TestWithParam<StepCase> {};

TEST_P(ChaserStep, RoundsToNearestTiesToEvenAndSnapsOnZero)
{
    const StepCase &Case = GetParam();
    TChaser C = At(0, 0, Case.Rate, Case.Rate);
    C.Follow(Case.Distance, Case.Distance);
    EXPECT_EQ(C.X, Case.Expected);
    EXPECT_EQ(C.Y, Case.Expected);
}

// With 0.25 the ties are exact: 2 gives 0.5, which rounds to 0 and snaps to the target; 6 gives
// 1.5 and goes to 2; 10 gives 2.5 and also goes to 2. A rate of zero always yields a zero step, so
// it jumps straight to the target.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChaserStep,
    testing::Values(StepCase{"SamePointStays", 0.28f, 0, 0},
                    StepCase{"Rate028Distance1Snaps", 0.28f, 1, 1},
                    StepCase{"Rate028Distance2StepsBy1", 0.28f, 2, 1},
                    StepCase{"Rate028DistanceMinus1Snaps", 0.28f, -1, -1},
                    StepCase{"Rate025Distance2TieSnaps", 0.25f, 2, 2},
                    StepCase{"Rate025Distance6TieRoundsUpToEven", 0.25f, 6, 2},
                    StepCase{"Rate025Distance10TieRoundsDownToEven", 0.25f, 10, 2},
                    StepCase{"Rate025DistanceMinus2TieSnaps", 0.25f, -2, -2},
                    StepCase{"Rate025DistanceMinus6Tie", 0.25f, -6, -2},
                    StepCase{"Rate025DistanceMinus10Tie", 0.25f, -10, -2},
                    StepCase{"ZeroRateSnaps", 0.0f, 1000, 1000},
                    StepCase{"FullRateJumps", 1.0f, -77, -77}),
    [](const testing::TestParamInfo<StepCase> &Info) { return std::string(Info.param.Name); });

TEST(ChaserFollow, AxesMoveIndependently)
{
    TChaser C = At(0, 0, 0.28f, 0.25f);
    // X: 0.28 rounds to 0 and snaps to 1. Y: 2.5 is a tie and goes to 2; the next step is a
    // quarter of the remaining 8, which gives 4.
    C.Follow(1, 10);
    EXPECT_EQ(C.X, 1) << "x snaps from one pixel away";
    EXPECT_EQ(C.Y, 2) << "y still steps with its own rate";
    C.Follow(1, 10);
    EXPECT_EQ(C.X, 1);
    EXPECT_EQ(C.Y, 4);
}

TEST(ChaserFollow, ExtremeCoordinatesStayInRange)
{
    constexpr auto Min = std::numeric_limits<std::int32_t>::min();
    constexpr auto Max = std::numeric_limits<std::int32_t>::max();
    // The axes run in opposite directions, so both signs of the largest distance, 2^32 - 1, are
    // covered; a 32-bit difference would overflow here.
    TChaser C = At(Min, Max, 0.28f, 0.28f);
    C.Follow(Max, Min);
    // 0.28f x (2^32 - 1), rounded, taken from each end.
    const auto Step = static_cast<std::int64_t>(std::nearbyintl(static_cast<long double>(0.28f) * 4294967295.0L));
    EXPECT_EQ(C.X, Min + Step);
    EXPECT_EQ(C.Y, Max - Step);
}

// An independent exact reference: with a 64-bit significand the product of a 33-bit
// integer and a single is exact, and nearbyintl rounds it ties to even.
std::int32_t ReferenceFollow(std::int32_t From, std::int32_t To, float Rate)
{
    // A 33-bit distance times a 24-bit significand needs up to 57 bits. Where long double is no
    // wider than double the reference would not be exact, so the build stops instead.
    static_assert(std::numeric_limits<long double>::digits >= 64);
    const long double S = static_cast<long double>(std::int64_t{To} - From) * Rate;
    const auto N = static_cast<std::int64_t>(std::nearbyintl(S));
    return N == 0 ? To : static_cast<std::int32_t>(From + N);
}

TEST(ChaserFollow, MatchesExactReferenceAcrossTheWhole32BitRange)
{
    // A fixed seed makes a mismatch come back on the next run.
    std::mt19937_64 Gen(20261222);
    std::uniform_int_distribution<std::int32_t> AnyCoord(std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<int> Bits(0, 32);
    std::uniform_real_distribution<float> AnyRate(0.0f, 1.0f);
    const float ChaserRates[] = {0.28f, 0.27f, 0.26f, 0.25f, 0.24000001f, 0.23f, 0.22f, 0.21000001f, 0.2f, 0.19000001f};

    int Mismatches = 0;
    for (int I = 0; I < 400000; ++I) {
        const std::int32_t From = AnyCoord(Gen);
        std::int32_t To = AnyCoord(Gen);
        if (I % 2 == 0) {
            // Spread the distance over every magnitude, not only huge ones.
            const int B = Bits(Gen);
            // B picks how many low bits survive: 0 leaves a distance of zero, 32 allows up to 2^32
            // - 1.
            const std::int64_t Mask = (std::int64_t{1} << B) - 1;
            const std::int64_t D = (static_cast<std::int64_t>(Gen()) & Mask) * ((Gen() & 1) ? 1 : -1);
            const std::int64_t T = std::int64_t{From} + D;
            // Such a target does not fit a coordinate; the round is dropped and not replaced, so
            // fewer than 400000 pairs are compared.
            if (T < std::numeric_limits<std::int32_t>::min() || T > std::numeric_limits<std::int32_t>::max())
                continue;
            To = static_cast<std::int32_t>(T);
        }
        // Every third round takes a scene rate. As 3 and 10 have no common factor, I % 10 still
        // reaches all ten entries.
        const float Rate = (I % 3 == 0) ? ChaserRates[I % 10] : AnyRate(Gen);

        TChaser C = At(From, 0, Rate, Rate);
        C.Follow(To, 0);
        const std::int32_t Expected = ReferenceFollow(From, To, Rate);
        // The count rises only on a mismatch, and messages stop after five, so a broken step does
        // not flood the log.
        if (C.X != Expected && ++Mismatches <= 5)
            ADD_FAILURE() << "from " << From << " to " << To << " rate " << std::bit_cast<std::uint32_t>(Rate)
                          << ": got " << C.X << ", expected " << Expected;
        const std::int64_t Lo = std::min(From, To);
        const std::int64_t Hi = std::max(From, To);
        if ((C.X < Lo || C.X > Hi) && ++Mismatches <= 5)
            ADD_FAILURE() << "from " << From << " to " << To << " passed the target: " << C.X;
    }
    EXPECT_EQ(Mismatches, 0);
}

TEST(ChaserFollow, NearTiesBeyondDoublePrecision)
{
    // Distances near 2^32 whose product with the head's rate lies one unit above a tie:
    // a double product drops that unit and rounds the tie to even, the exact step does not.
    const float Rate = 0.28f;
    const auto Bits = std::bit_cast<std::uint32_t>(Rate);
    const std::uint64_t M = (Bits & 0x7FFFFF) | 0x800000;
    // For 0.28f the biased exponent is 125, so S is 25 and the rate equals M / 2^25.
    const int S = 150 - static_cast<int>(Bits >> 23);
    // Only an odd number has an inverse modulo a power of two.
    ASSERT_EQ(M % 2, 1u);
    // An odd M is its own inverse modulo 8, which gives 3 correct bits. Each pass doubles them: 6,
    // 12, 24, 48, 96, so six passes more than cover 64.
    std::uint64_t Inverse = M;  // Newton's iteration for M^-1 modulo 2^64
    for (int I = 0; I < 6; ++I)
        Inverse *= 2 - M * Inverse;
    const std::uint64_t Modulus = std::uint64_t{1} << S;
    // The smallest D for which D x M leaves the remainder half + 1 modulo 2^S. Adding multiples of
    // Modulus keeps that remainder.
    const std::uint64_t D0 = (((Modulus >> 1) + 1) * Inverse) & (Modulus - 1);

    int DoubleWouldMiss = 0;
    // Starts at the largest such D that fits 32 bits and walks down to 2^31, where the product
    // needs 55 or 56 bits and a double holds 53.
    for (std::uint64_t D = D0 + ((4294967295u - D0) / Modulus) * Modulus; D > 2147483648u; D -= Modulus) {
        const auto P = static_cast<std::int64_t>(D * M);
        // The remainder is above half, so the exact result is the floor plus one whether the floor
        // is odd or even.
        const std::int64_t Exact = (P >> S) + 1;
        ASSERT_EQ(RoundedStep(static_cast<std::int64_t>(D), Rate), Exact) << "D = " << D;
        ASSERT_EQ(RoundedStep(-static_cast<std::int64_t>(D), Rate), -Exact) << "D = -" << D;
        if (static_cast<std::int64_t>(std::nearbyint(static_cast<double>(D) * Rate)) != Exact)
            ++DoubleWouldMiss;
    }
    EXPECT_GT(DoubleWouldMiss, 0) << "the cases should be out of a double's reach";
}

}  // namespace
