#pragma once

#include <cstdint>

// Seeds the generator from the clock; the program does this once at start.
void Randomize();
// A fixed seed, for repeatable sequences in tests and benchmarks.
void RandSeed(std::uint64_t Seed);

// Uniform over [min(A, B), max(A, B)); A when the bounds are equal.
std::int32_t RandomBetween(std::int32_t A, std::int32_t B);
