#include "Damage.h"

#include "ScenePainter.h"
#include "TextLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A box joins a group of boxes when that adds no more than this many pixels that need no paint.
constexpr std::int64_t JoinWaste = 256;
// How many of the latest groups a box may join: boxes come in the order they lie on the
// screen, the overlay lines one under the other, so a box's neighbours are among the latest.
constexpr std::size_t RecentGroups = 4;

// The arithmetic on boxes is spelt out on their edges: QRect's union and intersection are
// calls into the library, and a merge makes many of them.
template <typename Box>
inline std::int64_t AreaOf(const Box &A)
{
    return std::int64_t{A.R - A.L} * (A.B - A.T);
}

template <typename Box>
inline Box UnionOf(const Box &A, const Box &B)
{
    return Box{std::min(A.L, B.L), std::min(A.T, B.T), std::max(A.R, B.R), std::max(A.B, B.B)};
}

// Pixels the union paints that neither box needed, at least zero for boxes apart.
template <typename Box>
inline std::int64_t Waste(const Box &A, const Box &B)
{
    return AreaOf(UnionOf(A, B)) - AreaOf(A) - AreaOf(B);
}

template <typename Box>
inline bool Overlap(const Box &A, const Box &B)
{
    return A.L < B.R && B.L < A.R && A.T < B.B && B.T < A.B;
}

// What merging two groups costs: the pixels it adds, or, for groups that overlap and must be
// merged whatever they add, a negative number, so that they go first.
template <typename Box>
inline std::int64_t MergeCost(const Box &A, const Box &B)
{
    return Overlap(A, B) ? -AreaOf(A) - AreaOf(B) : Waste(A, B);
}

}  // namespace

QRegion RegionOf(const std::vector<QRect> &Boxes)
{
    QRegion Region;
    for (const QRect &Box : Boxes)
        Region += Box;  // setRects() would want them banded already
    return Region;
}

void TDamage::Add(int L, int T, int R, int B)
{
    if (Clipped) {
        L = std::max(L, Clip.L);
        T = std::max(T, Clip.T);
        R = std::min(R, Clip.R);
        B = std::min(B, Clip.B);
    }
    if (L >= R || T >= B)
        return;
    const TBox Box{L, T, R, B};
    // Most boxes overlap the group just before them: a line's old and new box, the next line.
    const std::size_t N = Groups.size();
    std::size_t Best = N;
    std::int64_t BestWaste = JoinWaste + 1;
    for (std::size_t G = N; G > 0 && G + RecentGroups > N; --G) {
        const std::int64_t W = Waste(Groups[G - 1], Box);
        if (W < BestWaste) {
            BestWaste = W;
            Best = G - 1;
            if (W <= 0)
                break;
        }
    }
    if (Best != N)
        Groups[Best] = UnionOf(Groups[Best], Box);
    else
        Groups.push_back(Box);
}

void TDamage::Add(const QRect &Box)
{
    if (!Box.isEmpty())
        Add(Box.left(), Box.top(), Box.right() + 1, Box.bottom() + 1);
}

void TDamage::AddIfChanged(const QRect &Before, const QRect &Now, bool Changed)
{
    if (!Changed)
        return;
    Add(Before);
    Add(Now);
}

void TDamage::AddLine(const TLineShown &Before, const TLineShown &Now)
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
        Add(static_cast<int>(std::floor(Left)) - R, Now.Box.top(), static_cast<int>(std::ceil(Right)) + R,
            Now.Box.bottom() + 1);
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

void TDamage::FindPartner(std::size_t I)
{
    TPartner Best{std::numeric_limits<std::int64_t>::max(), I};
    for (std::size_t J = I + 1; J < Groups.size(); ++J)
        if (Groups[J].L != Groups[J].R) {
            const std::int64_t C = MergeCost(Groups[I], Groups[J]);
            if (C < Best.Cost)
                Best = TPartner{C, J};
        }
    Partners[I] = Best;
}

void TDamage::Reduce(int MaxCount)
{
    // The cheapest pair is merged while there are too many groups or two overlap, so that the
    // display is asked for no pixel twice. Each group keeps its cheapest partner, found again
    // only when a merge changed it.
    const std::size_t N = Groups.size();
    Partners.resize(N);
    for (std::size_t I = 0; I < N; ++I)
        FindPartner(I);
    std::size_t Count = N;
    for (;;) {
        std::size_t BestI = N;
        for (std::size_t I = 0; I < N; ++I)
            if (Groups[I].L != Groups[I].R && Partners[I].With != I &&
                (BestI == N || Partners[I].Cost < Partners[BestI].Cost))
                BestI = I;
        if (BestI == N || (Count <= static_cast<std::size_t>(MaxCount) && Partners[BestI].Cost >= 0))
            break;
        const std::size_t BestJ = Partners[BestI].With;
        Groups[BestI] = UnionOf(Groups[BestI], Groups[BestJ]);
        Groups[BestJ].R = Groups[BestJ].L;
        --Count;
        FindPartner(BestI);
        for (std::size_t K = 0; K < N; ++K) {
            if (K == BestI || Groups[K].L == Groups[K].R)
                continue;
            if (Partners[K].With == BestI || Partners[K].With == BestJ)
                FindPartner(K);
            else if (K < BestI) {
                const std::int64_t C = MergeCost(Groups[K], Groups[BestI]);
                if (C < Partners[K].Cost)
                    Partners[K] = TPartner{C, BestI};
            }
        }
    }
    Merged.clear();
    for (const TBox &G : Groups)
        if (G.L != G.R)
            Merged.push_back(QRect(QPoint(G.L, G.T), QPoint(G.R - 1, G.B - 1)));
}

const std::vector<QRect> &TDamage::Merge(const std::vector<QRect> &Boxes, int MaxCount)
{
    Clipped = false;
    Groups.clear();
    for (const QRect &Box : Boxes)
        Add(Box);
    Reduce(MaxCount);
    return Merged;
}

const std::vector<QRect> &TDamage::Between(const TFrameShown &Before, const TFrameShown &Now)
{
    if (Before.Size != Now.Size) {
        Merged.assign(1, QRect(QPoint(0, 0), Now.Size));
        return Merged;
    }
    Clipped = true;
    Clip = TBox{0, 0, Now.Size.width(), Now.Size.height()};
    Groups.clear();
    // What changed of the chain, as one box: the old and new boxes of every disc that moved or
    // changed colour, and of both ends of every segment of the line that did. Pieces of it
    // would be merged back into about that box anyway, with the overlays, within the few
    // rectangles a repaint may have.
    TBox Chain{0, 0, 0, 0};
    bool Changed = false;
    auto Cover = [&](const TChaser &C, int Index) {
        // A disc's box reaches past its centre further than a segment's pixels reach past
        // its end, so the boxes of a segment's two ends hold all of the segment.
        const QRect Disc = DiscBox(C, Index);
        const TBox Box{Disc.left(), Disc.top(), Disc.right() + 1, Disc.bottom() + 1};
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
        Add(Chain.L, Chain.T, Chain.R, Chain.B);
    AddIfChanged(Before.Dot ? DotBox(Before.Target) : QRect(), Now.Dot ? DotBox(Now.Target) : QRect(),
                 Before.Dot != Now.Dot || (Now.Dot && Before.Target != Now.Target));
    const std::size_t Lines = std::max(Before.Lines.size(), Now.Lines.size());
    for (std::size_t I = 0; I < Lines; ++I) {
        static const TLineShown None;
        const TLineShown &B = I < Before.Lines.size() ? Before.Lines[I] : None;
        const TLineShown &N = I < Now.Lines.size() ? Now.Lines[I] : None;
        AddLine(B, N);
    }
    Reduce(MaxDamageRects);
    return Merged;
}
