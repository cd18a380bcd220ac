#include "Damage.h"

#include "ScenePainter.h"
#include "TextLine.h"

#include <algorithm>
#include <cmath>

QRegion RegionOf(const std::vector<QRect> &Boxes)
{
    QRegion Region;
    for (const QRect &Box : Boxes)
        Region += Box;  // setRects() would want them banded already
    return Region;
}

void TDamage::AddIfChanged(const QRect &Before, const QRect &Now, bool Changed)
{
    if (!Changed)
        return;
    Boxes.Add(Before);
    Boxes.Add(Now);
}

void TDamage::AddChain(const TFrameContent &Before, const TFrameContent &Now)
{
    // What changed of the chain, as one box: the old and new boxes of every disc that moved or
    // changed colour, and of both ends of every segment of the line that did. Pieces of it
    // would be merged back into about that box anyway, with the overlays, within the few
    // rectangles a repaint may have.
    TRect Chain{};
    bool Changed = false;
    auto Cover = [&](const TChaser &C, int Index) {
        // A disc's box reaches past its centre further than a segment's pixels reach past
        // its end, so the boxes of a segment's two ends hold all of the segment.
        const TRect Box = EdgesOf(DiscBox(C, Index));
        Chain = Changed ? UnionOf(Chain, Box) : Box;
        Changed = true;
    };
    for (int K = 0; K < ChaserCount; ++K) {
        const TChaser &B = Before.Chain[K], &N = Now.Chain[K];
        const bool Disc = B.X != N.X || B.Y != N.Y || B.Color != N.Color;
        const bool Segment =
            K > 0 && (Disc || Before.Chain[K - 1].X != Now.Chain[K - 1].X || Before.Chain[K - 1].Y != Now.Chain[K - 1].Y);
        if (Disc || Segment) {
            Cover(B, K);
            Cover(N, K);
        }
        if (Segment) {
            Cover(Before.Chain[K - 1], K);
            Cover(Now.Chain[K - 1], K);
        }
    }
    if (Changed)
        Boxes.Add(Chain);
}

void TDamage::AddLine(const TLineContent &Before, const TLineContent &Now)
{
    if (Before.SameGlyphsAs(Now) && Before.Colour == Now.Colour)
        return;
    if (Before.Box.isEmpty() || Now.Box.isEmpty() || Before.Box.top() != Now.Box.top() ||
        Before.Box.bottom() != Now.Box.bottom() || Before.Colour != Now.Colour) {
        AddIfChanged(Before.Box, Now.Box, Before != Now);
        return;
    }
    const auto AddSpan = [&](qreal Left, qreal Right) {
        constexpr int R = TTextLine::InkReach;
        Boxes.Add(TRect{static_cast<int>(std::floor(Left)) - R, Now.Box.top(), static_cast<int>(std::ceil(Right)) + R,
                        Now.Box.bottom() + 1});
    };
    // In one colour on one row, a glyph that stays where it was shows the same pixels. The old
    // glyphs and the new from the first that moved or changed to the last, as one box: where
    // both are, they overlap, and the unchanged glyphs between cost less to draw again than a
    // box apart, each box being another clip, fill and glyph run, and another request to the
    // display.
    const std::size_t NB = Before.Glyphs.size(), NN = Now.Glyphs.size();
    auto Same = [&](std::size_t I, std::size_t J) {
        return Before.Glyphs[I] == Now.Glyphs[J] && Before.Edges[I] == Now.Edges[J];
    };
    std::size_t Head = 0;
    while (Head < NB && Head < NN && Same(Head, Head))
        ++Head;
    if (Head == NB && Head == NN)
        return;  // set again to the same glyphs
    std::size_t Tail = 0;
    while (Head + Tail < NB && Head + Tail < NN && Same(NB - 1 - Tail, NN - 1 - Tail))
        ++Tail;
    AddSpan(std::min(Before.Edges[Head], Now.Edges[Head]), std::max(Before.Edges[NB - Tail], Now.Edges[NN - Tail]));
}

const std::vector<QRect> &TDamage::Between(const TFrameContent &Before, const TFrameContent &Now)
{
    if (Before.Size != Now.Size) {
        WholeSurface.assign(1, QRect(QPoint(0, 0), Now.Size));
        return WholeSurface;
    }
    Boxes.Start(TRect{0, 0, Now.Size.width(), Now.Size.height()});
    AddChain(Before, Now);
    AddIfChanged(Before.Dot ? DotBox(Before.Target) : QRect(), Now.Dot ? DotBox(Now.Target) : QRect(),
                 Before.Dot != Now.Dot || (Now.Dot && Before.Target != Now.Target));
    const std::size_t Lines = std::max(Before.Lines.size(), Now.Lines.size());
    for (std::size_t I = 0; I < Lines; ++I) {
        static const TLineContent None;
        const TLineContent &B = I < Before.Lines.size() ? Before.Lines[I] : None;
        const TLineContent &N = I < Now.Lines.size() ? Now.Lines[I] : None;
        AddLine(B, N);
    }
    return Boxes.Merged(MaxDamageRects);
}
