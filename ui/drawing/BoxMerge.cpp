#include "BoxMerge.h"

#include <algorithm>
#include <limits>

namespace {

// A box joins a group of boxes when that adds no more than this many pixels that need no paint.
constexpr std::int64_t JoinWaste = 256;
// How many of the latest groups a box may join: boxes come in the order they lie on the
// screen, the overlay lines one under the other, so a box's neighbours are among the latest.
constexpr std::size_t RecentGroups = 4;

// The arithmetic on boxes is spelt out on their edges: QRect's union and intersection are
// calls into the library, and a merge makes many of them.
inline std::int64_t AreaOf(const TRect &A) { return std::int64_t{A.Right - A.Left} * (A.Bottom - A.Top); }

// Pixels the union paints that neither box needed, at least zero for boxes apart.
inline std::int64_t Waste(const TRect &A, const TRect &B) { return AreaOf(UnionOf(A, B)) - AreaOf(A) - AreaOf(B); }

inline bool Overlap(const TRect &A, const TRect &B)
{
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

// What merging two groups costs: the pixels it adds, or, for groups that overlap and must be
// merged whatever they add, a negative number, so that they go first.
inline std::int64_t MergeCost(const TRect &A, const TRect &B)
{
    return Overlap(A, B) ? -AreaOf(A) - AreaOf(B) : Waste(A, B);
}

// A group merged into another is left empty.
inline bool Gone(const TRect &Group) { return Group.Left == Group.Right; }

}  // namespace

void TBoxMerge::Start(const TRect &Within)
{
    Clip = Within;
    Groups.clear();
}

void TBoxMerge::Add(const TRect &Box)
{
    TRect B = Box;
    B.Left = std::max(B.Left, Clip.Left);
    B.Top = std::max(B.Top, Clip.Top);
    B.Right = std::min(B.Right, Clip.Right);
    B.Bottom = std::min(B.Bottom, Clip.Bottom);
    if (B.Left >= B.Right || B.Top >= B.Bottom)
        return;
    // Most boxes overlap the group just before them: a line's old and new box, the next line.
    const std::size_t N = Groups.size();
    std::size_t Best = N;
    std::int64_t BestWaste = JoinWaste + 1;
    for (std::size_t G = N; G > 0 && G + RecentGroups > N; --G) {
        const std::int64_t W = Waste(Groups[G - 1], B);
        if (W < BestWaste) {
            BestWaste = W;
            Best = G - 1;
            if (W <= 0)
                break;
        }
    }
    if (Best != N)
        Groups[Best] = UnionOf(Groups[Best], B);
    else
        Groups.push_back(B);
}

void TBoxMerge::Add(const QRect &Box)
{
    if (!Box.isEmpty())
        Add(EdgesOf(Box));
}

void TBoxMerge::FindPartner(std::size_t I)
{
    TPartner Best{std::numeric_limits<std::int64_t>::max(), I};
    for (std::size_t J = I + 1; J < Groups.size(); ++J)
        if (!Gone(Groups[J])) {
            const std::int64_t C = MergeCost(Groups[I], Groups[J]);
            if (C < Best.Cost)
                Best = TPartner{C, J};
        }
    Partners[I] = Best;
}

const std::vector<QRect> &TBoxMerge::Merged(int MaxCount)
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
            if (!Gone(Groups[I]) && Partners[I].With != I &&
                (BestI == N || Partners[I].Cost < Partners[BestI].Cost))
                BestI = I;
        if (BestI == N || (Count <= static_cast<std::size_t>(MaxCount) && Partners[BestI].Cost >= 0))
            break;
        const std::size_t BestJ = Partners[BestI].With;
        Groups[BestI] = UnionOf(Groups[BestI], Groups[BestJ]);
        Groups[BestJ].Right = Groups[BestJ].Left;
        --Count;
        FindPartner(BestI);
        for (std::size_t K = 0; K < N; ++K) {
            if (K == BestI || Gone(Groups[K]))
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
    Result.clear();
    for (const TRect &G : Groups)
        if (!Gone(G))
            Result.push_back(QRect(QPoint(G.Left, G.Top), QPoint(G.Right - 1, G.Bottom - 1)));
    return Result;
}
