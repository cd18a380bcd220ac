/*
 * Copies the scene inputs into the frame record, then lays out the overlay lines and records them.
 */
#include "FrameShown.h"

void FrameShown(const TOverlayInput &In, bool Dot, const QFont &Font, TOverlayPainter &Overlays, TFrameShown &Into)
{
    Into.Size = In.Size;
    Into.Chain = *In.Chain;
    Into.Dot = Dot;
    Into.Target = In.Target;
    Overlays.Lay(In, Font);
    const auto Shown = Overlays.Shown();
    // Shown is read only after Lay; a shorter list drops the earlier frame's extra lines.
    Into.Lines.resize(Shown.size());
    for (std::size_t I = 0; I < Shown.size(); ++I) {
        TLineShown &Line = Into.Lines[I];
        Line.Text.assign(Shown[I]->Text());  // into the capacity it has
        Line.Colour = Shown[I]->Colour();
        Line.Box = Overlays.InkBoxOf(*Shown[I]);
    }
}
