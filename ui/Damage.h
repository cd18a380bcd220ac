#pragma once

#include "Scene.h"

#include <QRgb>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

// One overlay line as a frame shows it: its glyphs, in which colour, and the box its ink
// stays inside. An empty box is a line not shown.
struct TLineShown {
    QRgb Colour = 0;
    QRect Box;
    std::vector<quint32> Glyphs;
    // In paint-box pixels: where each glyph's advance begins, then where the last one's ends.
    // A glyph's ink stays within TTextLine::InkReach of its advance.
    std::vector<qreal> Edges;
    // The shown line's TTextLine::Revision: lines of one revision and one box show the same
    // glyphs in the same places, which spares comparing them glyph by glyph.
    std::uint64_t Revision = 0;

    bool operator==(const TLineShown &) const = default;
    bool SameGlyphsAs(const TLineShown &Other) const { return Revision == Other.Revision && Box == Other.Box; }
};

// What one frame of the paint box shows, reduced to what can change between two ticks.
struct TFrameShown {
    QSize Size;
    std::array<TChaser, ChaserCount> Chain{};
    bool Dot = false;
    TPoint Target;
    std::vector<TLineShown> Lines;
};

// The most rectangles a repaint is merged to: each is a request of its own to the display,
// while a single bounding box would bring back most of the pixels that did not change.
inline constexpr int MaxDamageRects = 4;

// Finds the rectangles between two frames, keeping its storage from tick to tick so that a
// tick allocates nothing once the first few have sized it.
class TDamage {
public:
    // Disjoint rectangles, at most MaxDamageRects, in paint-box pixels, outside which the
    // frame Now shows exactly what Before did; none when the two frames are the same. Valid
    // until the next call.
    const std::vector<QRect> &Between(const TFrameShown &Before, const TFrameShown &Now);

    // Covers Boxes with at most MaxCount pairwise disjoint rectangles. A box joins one of the
    // few groups made just before it, so boxes that lie together should come one after the
    // other. Valid until the next call.
    const std::vector<QRect> &Merge(const std::vector<QRect> &Boxes, int MaxCount);

private:
    // Edges as the merge compares them: right and bottom one past the last pixel. An empty
    // box is a group merged into another.
    struct TBox {
        int L, T, R, B;
    };
    // A group's cheapest partner among those after it.
    struct TPartner {
        std::int64_t Cost;
        std::size_t With;
    };

    void Add(int L, int T, int R, int B);
    void Add(const QRect &Box);
    void AddIfChanged(const QRect &Before, const QRect &Now, bool Changed);
    void AddLine(const TLineShown &Before, const TLineShown &Now);
    void FindPartner(std::size_t I);
    void Reduce(int MaxCount);

    TBox Clip{};
    bool Clipped = false;
    std::vector<TBox> Groups;
    std::vector<TPartner> Partners;
    std::vector<QRect> Merged;
};

QRegion RegionOf(const std::vector<QRect> &Boxes);
