/*
 * Times the animation's model without painting: a single chaser's step, then a whole scene tick in
 * each of its two modes.
 */
#include "Scene.h"
#include "Layout.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Follow(benchmark::State &State)
{
    TChaser C{0, 0, MakeRate(0.28f, 0.28f), 0};
    std::int32_t Target = 1000;
    for (auto _ : State) {
        C.Follow(Target, -Target);
        // On arrival the target flips between 1000 and -993 (-1000 + 7, then 993 + 7), so the
        // chaser keeps having a way to go.
        if (C.IsAt(Target, -Target))
            Target = -Target + 7;
        benchmark::DoNotOptimize(C);
    }
}
BENCHMARK(BM_Follow);

void BM_TickScene_RedDot(benchmark::State &State)
{
    TScene Scene;
    Scene.Random.RandSeed(1);
    Scene.SetUpScene(DesignClientSize.width(), DesignClientSize.height());
    const TCursorQuery NoCursor = [] { return std::optional<TPoint>(); };
    for (auto _ : State) {
        Scene.TickScene(false, NoCursor, TRect{0, 0, DesignClientSize.width(), DesignClientSize.height()});
        benchmark::DoNotOptimize(Scene.Chasers);
    }
}
BENCHMARK(BM_TickScene_RedDot);

void BM_TickScene_Cursor(benchmark::State &State)
{
    TScene Scene;
    Scene.SetUpScene(DesignClientSize.width(), DesignClientSize.height());
    int Step = 0;
    // X moves 37 a tick and wraps within -50 to 649: step 18 gives 616, step 19 gives -47. The
    // negative values put the cursor left of the area.
    const TCursorQuery Cursor = [&Step] { return std::optional<TPoint>(TPoint{(Step * 37) % 700 - 50, 200}); };
    for (auto _ : State) {
        ++Step;
        Scene.TickScene(true, Cursor, TRect{0, 0, DesignClientSize.width(), DesignClientSize.height()});
        benchmark::DoNotOptimize(Scene.Chasers);
    }
}
BENCHMARK(BM_TickScene_Cursor);

}  // namespace
