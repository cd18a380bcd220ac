#pragma once

#include <cstdint>

// Milliseconds since system start, wrapping at 2^32.
std::uint32_t GetTickCount();

// A millisecond counter read the way GetTickCount is; tests and benchmarks hand in their own.
using TTickSource = std::uint32_t (*)();
