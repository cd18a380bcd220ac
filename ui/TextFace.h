#pragma once

#include "GlyphMasks.h"

#include <QFont>
#include <QRawFont>

// A font as the overlay lines use it at one device pixel ratio: its glyphs, metrics and the
// masks of the glyphs drawn so far.
class TTextFace {
public:
    TTextFace(const QFont &Font, qreal DevicePixelRatio);

    bool Matches(const QFont &Other, qreal OtherRatio) const { return Font == Other && Ratio == OtherRatio; }

    // Tells faces apart for the lines set in them: unlike an address, never reused.
    const quint64 Generation;
    const QFont Font;
    const qreal Ratio;
    const QRawFont Raw;
    const int Ascent;
    const int Height;
    TGlyphMasks Masks;
};
