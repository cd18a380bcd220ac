#pragma once

#include "Chaser.h"
#include "Random.h"
#include "TickCount.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

inline constexpr int ChaserCount = 10;
inline constexpr float MaxRate = 0.28f;
inline constexpr float MinRate = 0.18f;
inline constexpr std::int32_t DotMargin = 15;

// The cursor in the paint surface's client coordinates, or nothing when it cannot be read.
using TCursorQuery = std::function<std::optional<TPoint>()>;

// The animated state of one window, with the counter it reads the time from and the
// generator it draws the dot's places from. Zero before set-up; MCP, Chasers and LastTick
// are written only by SetUpScene and TickScene.
struct TScene {
    TPoint MCP;
    std::array<TChaser, ChaserCount> Chasers{};
    std::uint32_t LastTick = 0;

    TTickSource TickCount = &GetTickCount;
    TRandom Random;

    // Puts every chaser and the MCP at the centre of a W x H surface, with their rates and colours.
    void SetUpScene(std::int32_t W, std::int32_t H);

    // One tick on a surface of Surface's size. Returns false when the cursor query failed:
    // LastTick is then already taken, the rest of the scene is untouched, and the frame must
    // not be repainted.
    bool TickScene(bool FollowCursor, const TCursorQuery &QueryCursor, const TRect &Surface);
};

// Inclusive on all four edges: a point on Right or Bottom, one past the surface, is inside.
constexpr bool InsideRect(TPoint P, const TRect &R)
{
    return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

// Added to each disc's grey, so that the chain is a warm brown fading toward the tail: 0x25
// more red and 0x12 more green, no more blue (0x00BBGGRR).
inline constexpr TColor ChainTint = 0x001225;

constexpr TColor GrayColor(std::int32_t Level)
{
    const std::int32_t L = Level < 0 ? 0 : (Level > 255 ? 255 : Level);
    return L * 0x010101;
}
