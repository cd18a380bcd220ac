#pragma once

#include "OverlayPainter.h"
#include "Scene.h"

#include <QRect>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

// One overlay line as a frame shows it: its glyphs, in which colour, and the box its ink
// stays inside. An empty box is a line not visible.
struct TLineContent {
    QRgb Colour = 0;
    QRect Box;
    std::vector<quint32> Glyphs;
    // In paint-box pixels: where each glyph's advance begins, then where the last one's ends.
    // A glyph's ink stays within TTextLine::InkReach of its advance.
    std::vector<qreal> Edges;
    // The visible line's TTextLine::Revision: lines of one revision and one box show the same
    // glyphs in the same places, which spares comparing them glyph by glyph.
    std::uint64_t Revision = 0;

    bool operator==(const TLineContent &) const = default;
    bool SameGlyphsAs(const TLineContent &Other) const { return Revision == Other.Revision && Box == Other.Box; }
};

// What one frame of the paint box shows, reduced to what can change between two ticks.
struct TFrameContent {
    QSize Size;
    std::array<TChaser, ChaserCount> Chain{};
    bool Dot = false;
    TPoint Target;
    std::vector<TLineContent> Lines;
};

// What a paint of this scene under the overlays as last laid out shows, read without
// painting, into Into, whose storage is reused.
void ReadFrameContent(QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target, bool Dot,
                      const TOverlayPainter &Overlays, TFrameContent &Into);
