#pragma once

#include <cstdint>
#include <random>

// A generator of its own for each scene, so that two scenes draw apart and a test repeats one.
class TRandom {
public:
    // Seeds the generator from the clock; the program does this once at start.
    void Randomize();
    // A fixed seed, for repeatable sequences in tests and benchmarks.
    void RandSeed(std::uint64_t Seed);

    // Uniform over [min(A, B), max(A, B)); A when the bounds are equal.
    std::int32_t RandomBetween(std::int32_t A, std::int32_t B);

private:
    std::mt19937_64 Engine;
};
