#pragma once

#include "Chaser.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

inline constexpr int ChaserCount = 10;
inline constexpr float MaxRate = 0.28f;
inline constexpr float MinRate = 0.18f;
inline constexpr std::int32_t DotMargin = 15;

// The scene: process-wide, written only by SetUpScene and TickScene.
extern TPoint MCP;
extern std::array<TChaser, ChaserCount> Chasers;
extern std::uint32_t LastTick;

// The cursor in the paint surface's client coordinates, or nothing when it cannot be read.
using TCursorQuery = std::function<std::optional<TPoint>()>;

// Puts every chaser and the MCP at the centre of a W x H surface, with their rates and colours.
void SetUpScene(std::int32_t W, std::int32_t H);

// One tick. Surface is used in cursor mode, CW and CH in red-dot mode. Returns false when the
// cursor query failed: LastTick is then already taken, the rest of the scene is untouched,
// and the frame must not be repainted.
bool TickScene(bool FollowCursor, const TCursorQuery &QueryCursor, const TRect &Surface,
               std::int32_t CW, std::int32_t CH);

// Inclusive on all four edges.
constexpr bool InsideRect(TPoint P, const TRect &R)
{
    return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

constexpr TColor GrayColor(std::int32_t Level)
{
    const std::int32_t L = Level < 0 ? 0 : (Level > 255 ? 255 : Level);
    return L * 0x010101;
}

// Restores the zero state the scene has before set-up.
void ResetScene();
