#include "Chaser.h"

#include <bit>
#include <cassert>
#include <cstdint>

std::int64_t RoundedStep(std::int64_t D, float Rate)
{
    assert(Rate >= 0.0f && Rate <= 1.0f);

    // Rate = M x 2^-Shift with M a 24-bit integer, so D x M (at most 57 bits) is exact in
    // 64 bits and the rounding below sees the product's every bit.
    const auto Bits = std::bit_cast<std::uint32_t>(Rate);
    const int BiasedExp = static_cast<int>((Bits >> 23) & 0xFF);
    std::int64_t M = Bits & 0x7FFFFF;
    int Shift = 149;  // subnormals: M x 2^-149
    if (BiasedExp != 0) {
        M |= 0x800000;
        Shift = 150 - BiasedExp;  // >= 23 for Rate <= 1
    }

    const std::int64_t P = D * M;
    if (Shift >= 60)  // |P| < 2^57 <= half of 2^Shift
        return 0;

    const std::int64_t Floor = P >> Shift;  // arithmetic shift: rounds toward minus infinity
    const std::int64_t Rest = P - Floor * (std::int64_t{1} << Shift);
    const std::int64_t Half = std::int64_t{1} << (Shift - 1);
    if (Rest > Half || (Rest == Half && (Floor & 1) != 0))
        return Floor + 1;
    return Floor;
}

namespace {

std::int32_t StepAxis(std::int32_t From, std::int32_t To, float Rate)
{
    // Formed in 64 bits: the difference of two 32-bit coordinates needs 33.
    const std::int64_t D = std::int64_t{To} - From;
    const std::int64_t N = RoundedStep(D, Rate);
    if (N == 0)
        return To;
    return static_cast<std::int32_t>(From + N);
}

}  // namespace

void TChaser::Follow(std::int32_t TX, std::int32_t TY)
{
    X = StepAxis(X, TX, Rate.X);
    Y = StepAxis(Y, TY, Rate.Y);
}
