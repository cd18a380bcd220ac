#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "%d": a signed decimal integer.
std::string FormatInt(std::int64_t Value);

// "%.3d": the sign, then at least three digits (40 -> "040", -5 -> "-005").
std::string FormatInt3(std::int64_t Value);

// "%.2f": exactly two decimals, rounded half away from zero on the stored binary value
// (15.625 -> "15.63"), no thousands separator, and no sign on a result of zero.
std::string FormatFixed2(double Value, std::string_view DecimalSeparator);
