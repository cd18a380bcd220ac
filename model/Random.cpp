#include "Random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {

std::mt19937_64 &Generator()
{
    static std::mt19937_64 Engine;
    return Engine;
}

}  // namespace

void Randomize()
{
    const auto Now = std::chrono::high_resolution_clock::now().time_since_epoch();
    RandSeed(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count()));
}

void RandSeed(std::uint64_t Seed) { Generator().seed(Seed); }

std::int32_t RandomBetween(std::int32_t A, std::int32_t B)
{
    if (A == B)
        return A;
    const std::int64_t Low = std::min(A, B);
    const std::int64_t High = std::max(A, B) - std::int64_t{1};
    // The distribution rejects rather than folds, so every value is equally likely.
    std::uniform_int_distribution<std::int64_t> Pick(Low, High);
    return static_cast<std::int32_t>(Pick(Generator()));
}
