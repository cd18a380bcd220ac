#include "Scene.h"

#include <cmath>

namespace {

float RateOf(int I)
{
    // Widened from the single-precision constants, evaluated in double, rounded to single
    // only at the end: the rates of chasers 3, 4, 7 and 9 depend on exactly this order.
    const double R = (double{MaxRate} - double{MinRate}) / ChaserCount * (ChaserCount - I) + double{MinRate};
    return static_cast<float>(R);
}

TColor ColorOf(int I)
{
    // From the head's grey 0 to the tail's 200, in as many steps as there are discs after the head.
    constexpr double LevelStep = 200.0 / (ChaserCount - 1);
    // nearbyint rounds in the current mode, ties to even by default.
    const auto Level = static_cast<std::int32_t>(std::nearbyint(I * LevelStep));
    return GrayColor(Level) + ChainTint;
}

TPoint CentreOf(std::int32_t W, std::int32_t H) { return TPoint{W / 2, H / 2}; }

std::int32_t WidthOf(const TRect &R) { return static_cast<std::int32_t>(std::int64_t{R.Right} - R.Left); }
std::int32_t HeightOf(const TRect &R) { return static_cast<std::int32_t>(std::int64_t{R.Bottom} - R.Top); }

}  // namespace

void TScene::SetUpScene(std::int32_t W, std::int32_t H)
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

bool TScene::TickScene(bool FollowCursor, const TCursorQuery &QueryCursor, const TRect &Surface)
{
    LastTick = TickCount();

    if (FollowCursor) {
        const std::optional<TPoint> Cursor = QueryCursor();
        if (!Cursor)
            return false;
        MCP = *Cursor;
        if (!InsideRect(MCP, Surface))
            MCP = CentreOf(WidthOf(Surface), HeightOf(Surface));
    } else if (Chasers[0].IsAt(MCP)) {
        const std::int32_t NY = Random.RandomBetween(DotMargin, HeightOf(Surface) - DotMargin);
        const std::int32_t NX = Random.RandomBetween(DotMargin, WidthOf(Surface) - DotMargin);
        MCP = TPoint{NX, NY};
    }

    Chasers[0].Follow(MCP);
    for (int K = 1; K < ChaserCount; ++K)
        Chasers[K].Follow(Chasers[K - 1].X, Chasers[K - 1].Y);
    return true;
}
