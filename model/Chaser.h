#pragma once

#include "Types.h"

#include <type_traits>

// Fraction of the remaining distance covered per step, one value per axis.
struct TRate {
    float X = 0.0f;
    float Y = 0.0f;

    friend constexpr bool operator==(const TRate &, const TRate &) = default;
};

constexpr TRate MakeRate(float X, float Y) { return TRate{X, Y}; }

struct TChaser {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    TRate Rate;
    TColor Color = clBlack;

    // One easing step toward (TX, TY). Rates must lie in [0, 1]; then the chaser never
    // passes the target and lands on it once the rounded step comes out as zero.
    void Follow(std::int32_t TX, std::int32_t TY);
    void Follow(TPoint P) { Follow(P.X, P.Y); }

    constexpr bool IsAt(std::int32_t TX, std::int32_t TY) const { return X == TX && Y == TY; }
    constexpr bool IsAt(TPoint P) const { return IsAt(P.X, P.Y); }

    friend constexpr bool operator==(const TChaser &, const TChaser &) = default;
};

static_assert(std::is_trivially_copyable_v<TChaser>);
static_assert(std::is_standard_layout_v<TChaser>);
static_assert(std::is_trivially_copyable_v<TRate> && std::is_standard_layout_v<TRate>);

// D x Rate rounded to the nearest integer, ties to even, computed exactly for any 33-bit D
// and any Rate in [0, 1].
std::int64_t RoundedStep(std::int64_t D, float Rate);
