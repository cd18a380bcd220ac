#pragma once

#include <cstdint>

// Milliseconds since system start, wrapping at 2^32.
std::uint32_t GetTickCount();

// Tests drive the counter through this seam; nullptr restores the system clock.
// Returns the source that was in force.
using TTickSource = std::uint32_t (*)();
TTickSource SetTickSource(TTickSource Source);
