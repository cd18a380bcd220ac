/*
 * Draws integers from a half-open range with a generator that Randomize seeds through RandSeed,
 * from the clock's nanoseconds.
 */
#include "Random.h"

#include <algorithm>
#include <chrono>

void TRandom::Randomize()
{
    const auto Now = std::chrono::high_resolution_clock::now().time_since_epoch();
    RandSeed(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count()));
}

void TRandom::RandSeed(std::uint64_t Seed) { Engine.seed(Seed); }

std::int32_t TRandom::RandomBetween(std::int32_t A, std::int32_t B)
{
    // Equal bounds would give High = Low - 1, an empty range the distribution does not allow.
    if (A == B)
        return A;
    const std::int64_t Low = std::min(A, B);
    const std::int64_t High = std::max(A, B) - std::int64_t{1};
    // The distribution rejects rather than folds, so every value is equally likely.
    std::uniform_int_distribution<std::int64_t> Pick(Low, High);
    return static_cast<std::int32_t>(Pick(Engine));
}
