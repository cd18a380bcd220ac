#include "FrameShown.h"

TFrameShown FrameShown(const TOverlayInput &In, bool Dot, const QFont &Font, TOverlayPainter &Overlays)
{
    TFrameShown Shown;
    Shown.Size = In.Size;
    Shown.Chain = *In.Chain;
    Shown.Dot = Dot;
    Shown.Target = In.Target;
    Overlays.Lay(In, Font);
    Shown.Lines.reserve(Overlays.Shown().size());
    for (const TTextLine *Line : Overlays.Shown())
        Shown.Lines.push_back(TLineShown{Line->Text(), Line->Colour(), Overlays.InkBoxOf(*Line)});
    return Shown;
}
