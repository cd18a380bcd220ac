#pragma once

#include <QFont>
#include <QRawFont>

#include <cstdint>
#include <unordered_map>
#include <vector>

// The pixels of each glyph of one font, drawn without smoothing at one device pixel ratio,
// rasterised once and kept: setting a line of text is then a matter of copying them.
class TGlyphMasks {
public:
    struct TMask {
        int Left = 0;    // device pixels from the pen position to the mask's left column
        int Top = 0;     // device pixels from the baseline down to the mask's top row (negative: above)
        int Width = 0;
        int Height = 0;
        std::vector<std::uint8_t> Alpha;  // Width x Height, row by row
    };

    TGlyphMasks(const QRawFont &Raw, qreal DevicePixelRatio);
    const TMask &For(quint32 Glyph);

private:
    QRawFont Raw;
    qreal Ratio;
    std::unordered_map<quint32, TMask> Masks;
};
