#include "FrameRepaint.h"

#include <QPainter>
#include <QWidget>

#include <utility>

void TFrameRepaint::Draw(QPainter &Canvas, QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target,
                         bool Dot, const QRect &Within)
{
    Scene.Draw(Canvas, Size, Chain, Target, !Dot, Within);
    Overlays.Paint(Canvas, Within);
}

void TFrameRepaint::Tick(QWidget &Surface, const TFrameInput &In)
{
    // The overlays are laid out once, here, so that the region and the paint agree on what
    // they show.
    Overlays.Lay(In.Overlays, Surface.font());
    ReadFrameContent(In.Overlays.Size, *In.Overlays.Chain, In.Overlays.Target, In.Dot, Overlays, Next);
    if (OnScreen) {
        TickBoxes = Damage.Between(*OnScreen, Next);
        std::swap(*OnScreen, Next);
    } else {
        TickBoxes.assign(1, Surface.rect());
        OnScreen = std::move(Next);
    }
    TickRegion = RegionOf(TickBoxes);
    if (TickRegion.isEmpty())
        return;
    Repainting = true;
    Surface.repaint(TickRegion);
    Repainting = false;
}

void TFrameRepaint::Paint(QPainter &Canvas, const QRegion &Region, const std::function<TFrameInput()> &ReadNow)
{
    // What the screen shows is unknown while a paint is under way, and stays so after a paint
    // the ticks did not ask for (an expose, a resize), which shows the time it is painted at,
    // and after one that failed.
    std::optional<TFrameContent> Known;
    Known.swap(OnScreen);
    if (!Repainting || !Known) {
        const TFrameInput In = ReadNow();
        Overlays.Lay(In.Overlays, Canvas.font());
        Draw(Canvas, In.Overlays.Size, *In.Overlays.Chain, In.Overlays.Target, In.Dot);
        return;
    }
    if ((Region - TickRegion).isEmpty()) {
        // Box by box, each a plain rectangle to clip to: painting through a clip of many
        // rectangles costs more than painting everything.
        for (const QRect &Box : TickBoxes) {
            Canvas.setClipRect(Box);
            Draw(Canvas, Known->Size, Known->Chain, Known->Target, Known->Dot, Box);
        }
    } else {
        Draw(Canvas, Known->Size, Known->Chain, Known->Target, Known->Dot);
    }
    OnScreen.swap(Known);
}
