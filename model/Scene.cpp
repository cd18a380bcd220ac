#include "Scene.h"

#include "Random.h"
#include "TickCount.h"

#include <cmath>

TPoint MCP;
std::array<TChaser, ChaserCount> Chasers;
std::uint32_t LastTick = 0;

namespace {

float RateOf(int I)
{
    // Widened from the single-precision constants, evaluated in double, rounded to single
    // only at the end: the rates of chasers 3, 4, 7 and 9 depend on exactly this order.
    const double R = (double{MaxRate} - double{MinRate}) / 10 * (10 - I) + double{MinRate};
    return static_cast<float>(R);
}

TColor ColorOf(int I)
{
    constexpr double LevelStep = 200.0 / 9;
    // nearbyint rounds in the current mode, ties to even by default.
    const auto Level = static_cast<std::int32_t>(std::nearbyint(I * LevelStep));
    return GrayColor(Level) + 0x1225;
}

TPoint CentreOf(std::int32_t W, std::int32_t H) { return TPoint{W / 2, H / 2}; }

}  // namespace

void SetUpScene(std::int32_t W, std::int32_t H)
{
    for (int I = 0; I < ChaserCount; ++I) {
        TChaser &C = Chasers[I];
        C.X = W / 2;
        C.Y = H / 2;
        const float R = RateOf(I);
        C.Rate = MakeRate(R, R);
        C.Color = ColorOf(I);
    }
    MCP = CentreOf(W, H);
}

bool TickScene(bool FollowCursor, const TCursorQuery &QueryCursor, const TRect &Surface,
               std::int32_t CW, std::int32_t CH)
{
    LastTick = GetTickCount();

    if (FollowCursor) {
        const std::optional<TPoint> Cursor = QueryCursor();
        if (!Cursor)
            return false;
        MCP = *Cursor;
        if (!InsideRect(MCP, Surface)) {
            const auto W = static_cast<std::int32_t>(std::int64_t{Surface.Right} - Surface.Left);
            const auto H = static_cast<std::int32_t>(std::int64_t{Surface.Bottom} - Surface.Top);
            MCP = CentreOf(W, H);
        }
    } else if (Chasers[0].IsAt(MCP)) {
        const std::int32_t NY = RandomBetween(DotMargin, CH - DotMargin);
        const std::int32_t NX = RandomBetween(DotMargin, CW - DotMargin);
        MCP = TPoint{NX, NY};
    }

    Chasers[0].Follow(MCP);
    for (int K = 1; K < ChaserCount; ++K)
        Chasers[K].Follow(Chasers[K - 1].X, Chasers[K - 1].Y);
    return true;
}

void ResetScene()
{
    MCP = TPoint{};
    Chasers = {};
    LastTick = 0;
}
