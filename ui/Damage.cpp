#include "Damage.h"

#include "ScenePainter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Room on every side of a box for pixels that a fractional device pixel ratio rounds outward.
constexpr int Slack = 1;
// Segment pieces are at most this long along their longer axis.
constexpr int SegmentPiece = 12;
// A box joins a group of boxes when that adds no more than this many pixels that need no paint.
constexpr std::int64_t JoinWaste = 256;

std::int64_t Area(const QRect &R) { return std::int64_t{R.width()} * R.height(); }

// Pixels the union paints that neither box needed; negative when the boxes overlap.
std::int64_t Waste(const QRect &A, const QRect &B) { return Area(A | B) - Area(A) - Area(B); }

void AddIfChanged(const QRect &Before, const QRect &Now, bool Changed, std::vector<QRect> &Boxes)
{
    if (!Changed)
        return;
    if (!Before.isEmpty())
        Boxes.push_back(Before);
    if (!Now.isEmpty())
        Boxes.push_back(Now);
}

}  // namespace

QRect DiscBox(const TChaser &C, int Index)
{
    // The sprite's margin round the disc is transparent: only the disc's own box changes.
    const int R = DiscRadius(Index) + Slack;
    return QRect(C.X - R, C.Y - R, 2 * R, 2 * R);
}

QRect DotBox(TPoint Target)
{
    const int R = DotHalf + Slack;
    return QRect(Target.X - R, Target.Y - R, 2 * R, 2 * R);
}

void AddSegmentBoxes(TPoint From, TPoint To, std::vector<QRect> &Boxes)
{
    const std::int64_t DX = std::int64_t{To.X} - From.X;
    const std::int64_t DY = std::int64_t{To.Y} - From.Y;
    const std::int64_t Long = std::max(std::llabs(DX), std::llabs(DY));
    if (Long == 0)
        return;  // a line without length draws nothing
    const std::int64_t Pieces = (Long + SegmentPiece - 1) / SegmentPiece;
    auto PointAt = [&](std::int64_t I) {
        return QPoint(static_cast<int>(From.X + DX * I / Pieces), static_cast<int>(From.Y + DY * I / Pieces));
    };
    QPoint A = PointAt(0);
    for (std::int64_t I = 1; I <= Pieces; ++I) {
        const QPoint B = PointAt(I);
        // An aliased line keeps within half a pixel of its ideal course; one more covers the
        // rounding of the piece ends.
        Boxes.push_back(QRect(A, B).normalized().adjusted(-1 - Slack, -1 - Slack, 1 + Slack, 1 + Slack));
        A = B;
    }
}

std::vector<QRect> MergeBoxes(std::vector<QRect> Boxes, int MaxCount)
{
    // One pass puts each box into the group it adds least waste to, so that the pairwise
    // merges below run over a handful of groups, not over every box.
    std::vector<QRect> Groups;
    for (const QRect &Box : Boxes) {
        if (Box.isEmpty())
            continue;
        auto Best = Groups.end();
        std::int64_t BestWaste = JoinWaste + 1;
        for (auto G = Groups.begin(); G != Groups.end(); ++G) {
            const std::int64_t W = Waste(*G, Box);
            if (W < BestWaste) {
                BestWaste = W;
                Best = G;
            }
        }
        if (Best != Groups.end())
            *Best |= Box;
        else
            Groups.push_back(Box);
    }
    // Then the cheapest pair is merged while there are too many groups or two overlap, so that
    // the display is asked for no pixel twice. Overlapping pairs go first, whatever they cost.
    // The costs of the pairs are kept and only the merged group's are found again.
    const std::size_t N = Groups.size();
    auto Cost = [](const QRect &A, const QRect &B) {
        return A.intersects(B) ? Waste(A, B) - Area(A | B) : Waste(A, B);
    };
    std::vector<std::int64_t> Costs(N * N);
    for (std::size_t I = 0; I < N; ++I)
        for (std::size_t J = I + 1; J < N; ++J)
            Costs[I * N + J] = Cost(Groups[I], Groups[J]);
    std::vector<bool> Alive(N, true);
    std::size_t Count = N;
    for (;;) {
        std::size_t BestI = 0, BestJ = 0;
        std::int64_t BestCost = 0;
        bool Found = false;
        for (std::size_t I = 0; I < N; ++I) {
            if (!Alive[I])
                continue;
            for (std::size_t J = I + 1; J < N; ++J) {
                if (!Alive[J])
                    continue;
                const std::int64_t C = Costs[I * N + J];
                const bool Overlap = C < 0 && Groups[I].intersects(Groups[J]);
                if (!Overlap && Count <= static_cast<std::size_t>(MaxCount))
                    continue;
                if (!Found || C < BestCost) {
                    Found = true;
                    BestCost = C;
                    BestI = I;
                    BestJ = J;
                }
            }
        }
        if (!Found)
            break;
        Groups[BestI] |= Groups[BestJ];
        Alive[BestJ] = false;
        --Count;
        for (std::size_t K = 0; K < N; ++K)
            if (Alive[K] && K != BestI)
                Costs[std::min(K, BestI) * N + std::max(K, BestI)] = Cost(Groups[std::min(K, BestI)], Groups[std::max(K, BestI)]);
    }
    std::vector<QRect> Merged;
    Merged.reserve(Count);
    for (std::size_t I = 0; I < N; ++I)
        if (Alive[I])
            Merged.push_back(Groups[I]);
    return Merged;
}

QRegion RegionOf(const std::vector<QRect> &Boxes)
{
    QRegion Region;
    for (const QRect &Box : Boxes)
        Region += Box;  // setRects() would want them banded already
    return Region;
}

std::vector<QRect> DamageBetween(const TFrameShown &Before, const TFrameShown &Now)
{
    if (Before.Size != Now.Size)
        return {QRect(QPoint(0, 0), Now.Size)};
    std::vector<QRect> Boxes;
    for (int K = 0; K < ChaserCount; ++K) {
        const TChaser &B = Before.Chain[K], &N = Now.Chain[K];
        const bool Moved = B.X != N.X || B.Y != N.Y;
        AddIfChanged(DiscBox(B, K), DiscBox(N, K), Moved || B.Color != N.Color, Boxes);
        if (K == 0)
            continue;
        const TChaser &BP = Before.Chain[K - 1], &NP = Now.Chain[K - 1];
        if (Moved || BP.X != NP.X || BP.Y != NP.Y || B.Color != N.Color) {
            AddSegmentBoxes(TPoint{BP.X, BP.Y}, TPoint{B.X, B.Y}, Boxes);
            AddSegmentBoxes(TPoint{NP.X, NP.Y}, TPoint{N.X, N.Y}, Boxes);
        }
    }
    AddIfChanged(Before.Dot ? DotBox(Before.Target) : QRect(), Now.Dot ? DotBox(Now.Target) : QRect(),
                 Before.Dot != Now.Dot || (Now.Dot && Before.Target != Now.Target), Boxes);
    const std::size_t Lines = std::max(Before.Lines.size(), Now.Lines.size());
    for (std::size_t I = 0; I < Lines; ++I) {
        const TLineShown None;
        const TLineShown &B = I < Before.Lines.size() ? Before.Lines[I] : None;
        const TLineShown &N = I < Now.Lines.size() ? Now.Lines[I] : None;
        AddIfChanged(B.Box, N.Box, B != N, Boxes);
    }
    const QRect Surface(QPoint(0, 0), Now.Size);
    for (QRect &Box : Boxes)
        Box &= Surface;
    return MergeBoxes(std::move(Boxes), MaxDamageRects);
}
