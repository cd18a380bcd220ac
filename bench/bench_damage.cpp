// What a tick costs to learn what it changes: reading the frame it will show and the region
// between that and the frame before.

#include "Appearance.h"
#include "Damage.h"
#include "FrameContent.h"
#include "FrameStates.h"
#include "Layout.h"
#include "DiscSprites.h"
#include "ScenePainter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

namespace {

TOverlayInput InputFor(const TFrameState &State, std::uint32_t Now)
{
    TOverlayInput In;
    In.Size = DesignClientSize;
    In.Target = State.Target;
    In.Chain = &State.Chain;
    In.Now = Now;
    In.LastTick = State.LastTick;
    In.Interval = 40;
    return In;
}

// What the window does a tick to learn what its frame shows: lays out the overlays, then reads.
void Show(const TOverlayInput &In, bool Dot, const QFont &Font, TOverlayPainter &Overlays, TFrameContent &Into)
{
    Overlays.Lay(In, Font);
    ReadFrameContent(In.Size, *In.Chain, In.Target, Dot, Overlays, Into);
}

// In motion: every tick moves the chain and changes most lines.
void BM_Damage_InMotion(benchmark::State &S)
{
    const TFonts Fonts = TFonts::FromInstalled();
    const std::vector<TFrameState> Frames = RecordFrames(250);
    const QFont Font = Fonts.PaintBox();
    TOverlayPainter Overlays;
    TDamage Damage;
    TFrameContent Before, Now;
    Show(InputFor(Frames[0], Frames[0].LastTick), true, Font, Overlays, Before);
    std::size_t I = 1;
    std::int64_t Pixels = 0;
    for (auto _ : S) {
        const TFrameState &F = Frames[I];
        Show(InputFor(F, F.LastTick), true, Font, Overlays, Now);
        for (const QRect &Box : Damage.Between(Before, Now))
            Pixels += std::int64_t{Box.width()} * Box.height();
        std::swap(Before, Now);
        I = I + 1 < Frames.size() ? I + 1 : 1;
    }
    // What the display is sent a tick, to hold beside the time it took to find.
    S.counters["pixels"] = benchmark::Counter(static_cast<double>(Pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Damage_InMotion);

// At rest: nothing changes, and the region comes out empty.
void BM_Damage_AtRest(benchmark::State &S)
{
    const TFonts Fonts = TFonts::FromInstalled();
    const std::vector<TFrameState> Frames = RecordFrames(1);
    const QFont Font = Fonts.PaintBox();
    TOverlayPainter Overlays;
    TDamage Damage;
    TFrameContent Before, Now;
    Show(InputFor(Frames[0], Frames[0].LastTick), false, Font, Overlays, Before);
    for (auto _ : S) {
        Show(InputFor(Frames[0], Frames[0].LastTick), false, Font, Overlays, Now);
        benchmark::DoNotOptimize(Damage.Between(Before, Now).size());
        std::swap(Before, Now);
    }
}
BENCHMARK(BM_Damage_AtRest);

// A tick in motion as the window paints it: what changed found, then the frame painted inside
// that region only, or whole.
void PaintTicks(benchmark::State &S, bool Clipped)
{
    const TFonts Fonts = TFonts::FromInstalled();
    const std::vector<TFrameState> Frames = RecordFrames(250);
    const QFont Font = Fonts.PaintBox();
    TOverlayPainter Overlays;
    TScenePainter Scenery;
    QImage Image(DesignClientSize, QImage::Format_RGB32);
    TDamage Damage;
    TFrameContent Before, Now;
    Show(InputFor(Frames[0], Frames[0].LastTick), true, Font, Overlays, Before);
    std::size_t I = 1;
    for (auto _ : S) {
        const TFrameState &F = Frames[I];
        Show(InputFor(F, F.LastTick), true, Font, Overlays, Now);
        const std::vector<QRect> &Boxes = Damage.Between(Before, Now);
        QPainter Canvas(&Image);
        Canvas.setFont(Font);
        if (Clipped)
            for (const QRect &Box : Boxes) {
                Canvas.setClipRect(Box);
                Scenery.Draw(Canvas, Image.size(), F.Chain, F.Target, false, Box);
                Overlays.Paint(Canvas, Box);
            }
        else {
            Scenery.Draw(Canvas, Image.size(), F.Chain, F.Target, false);
            Overlays.Paint(Canvas);
        }
        std::swap(Before, Now);
        I = I + 1 < Frames.size() ? I + 1 : 1;
    }
}

void BM_Tick_PaintDamage(benchmark::State &S) { PaintTicks(S, true); }
BENCHMARK(BM_Tick_PaintDamage);

void BM_Tick_PaintWhole(benchmark::State &S) { PaintTicks(S, false); }
BENCHMARK(BM_Tick_PaintWhole);

}  // namespace
