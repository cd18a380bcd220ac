#include "FrameShown.h"

namespace {

// The family is whichever stands in for the design font on this system, and a glyph of some
// fonts reaches past its advance and below its descent.
constexpr int InkMargin = 3;

}  // namespace

QRect InkBox(const QRect &TextBox) { return TextBox.adjusted(-InkMargin, -InkMargin, InkMargin, InkMargin); }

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
        Shown.Lines.push_back(TLineShown{Line->Text(), Line->Colour(), InkBox(Overlays.BoxOf(*Line))});
    return Shown;
}
