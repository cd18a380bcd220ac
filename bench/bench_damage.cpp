// What a tick costs to learn what it changes: reading the frame it will show and the region
// between that and the frame before.

#include "Appearance.h"
#include "Damage.h"
#include "FrameShown.h"
#include "FrameStates.h"

#include <benchmark/benchmark.h>

namespace {

TOverlayInput InputFor(const TFrameState &State, std::uint32_t Now)
{
    TOverlayInput In;
    In.Size = QSize(556, 467);
    In.Target = State.Target;
    In.Chain = &State.Chain;
    In.Now = Now;
    In.LastTick = State.LastTick;
    In.Interval = 40;
    return In;
}

// In motion: every tick moves the chain and changes most lines.
void BM_Damage_InMotion(benchmark::State &S)
{
    InstallFontSubstitutes();
    const std::vector<TFrameState> Frames = RecordFrames(250);
    const QFont Font = PaintBoxFont();
    TOverlayPainter Overlays;
    TFrameShown Before = FrameShown(InputFor(Frames[0], Frames[0].LastTick), true, Font, Overlays);
    std::size_t I = 1;
    for (auto _ : S) {
        const TFrameState &F = Frames[I];
        TFrameShown Now = FrameShown(InputFor(F, F.LastTick), true, Font, Overlays);
        benchmark::DoNotOptimize(DamageBetween(Before, Now));
        Before = std::move(Now);
        I = I + 1 < Frames.size() ? I + 1 : 1;
    }
}
BENCHMARK(BM_Damage_InMotion);

// At rest: nothing changes, and the region comes out empty.
void BM_Damage_AtRest(benchmark::State &S)
{
    InstallFontSubstitutes();
    const std::vector<TFrameState> Frames = RecordFrames(1);
    const QFont Font = PaintBoxFont();
    TOverlayPainter Overlays;
    TFrameShown Before = FrameShown(InputFor(Frames[0], Frames[0].LastTick), false, Font, Overlays);
    for (auto _ : S) {
        TFrameShown Now = FrameShown(InputFor(Frames[0], Frames[0].LastTick), false, Font, Overlays);
        benchmark::DoNotOptimize(DamageBetween(Before, Now));
        Before = std::move(Now);
    }
}
BENCHMARK(BM_Damage_AtRest);

}  // namespace
