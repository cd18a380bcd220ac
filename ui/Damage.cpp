#include "Damage.h"

#include "ScenePainter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Room on every side of a box for pixels that a fractional device pixel ratio rounds outward.
constexpr int Slack = 1;
// Segment pieces are at most this long along their longer axis.
constexpr int SegmentPiece = 12;
// A box joins a group of boxes when that adds no more than this many pixels that need no paint.
constexpr std::int64_t JoinWaste = 256;
// How many of the latest groups a box may join: boxes come in the order they lie along what
// was drawn, so a box's neighbours are among the latest, and the pass stays linear.
constexpr std::size_t RecentGroups = 4;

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

QRegion RegionOf(const std::vector<QRect> &Boxes)
{
    QRegion Region;
    for (const QRect &Box : Boxes)
        Region += Box;  // setRects() would want them banded already
    return Region;
}

namespace {

// The arithmetic on boxes is written out on their edges: QRect's union and intersection are
// calls into the library, and a merge makes many of them.
template <typename Box>
std::int64_t AreaOf(const Box &A)
{
    return std::int64_t{A.R - A.L} * (A.B - A.T);
}

template <typename Box>
Box UnionOf(const Box &A, const Box &B)
{
    return Box{std::min(A.L, B.L), std::min(A.T, B.T), std::max(A.R, B.R), std::max(A.B, B.B)};
}

template <typename Box>
bool Overlap(const Box &A, const Box &B)
{
    return A.L < B.R && B.L < A.R && A.T < B.B && B.T < A.B;
}

// Pixels the union paints that neither box needed; negative when the boxes overlap.
template <typename Box>
std::int64_t Waste(const Box &A, const Box &B)
{
    return AreaOf(UnionOf(A, B)) - AreaOf(A) - AreaOf(B);
}

}  // namespace

void TDamage::Add(const QRect &Box)
{
    QRect In = Clip.isNull() ? Box : Box & Clip;
    if (In.isEmpty())
        return;
    Join(TBox{In.left(), In.top(), In.right() + 1, In.bottom() + 1});
}

void TDamage::AddIfChanged(const QRect &Before, const QRect &Now, bool Changed)
{
    if (!Changed)
        return;
    Add(Before);
    Add(Now);
}

void TDamage::AddSegment(TPoint From, TPoint To)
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
        Add(QRect(A, B).normalized().adjusted(-1 - Slack, -1 - Slack, 1 + Slack, 1 + Slack));
        A = B;
    }
}

void TDamage::Join(const TBox &Box)
{
    auto Best = Groups.end();
    std::int64_t BestWaste = JoinWaste + 1;
    for (auto G = Groups.size() > RecentGroups ? Groups.end() - RecentGroups : Groups.begin(); G != Groups.end();
         ++G) {
        const std::int64_t W = Waste(*G, Box);
        if (W < BestWaste) {
            BestWaste = W;
            Best = G;
        }
    }
    if (Best != Groups.end())
        *Best = UnionOf(*Best, Box);
    else
        Groups.push_back(Box);
}

void TDamage::Reduce(int MaxCount)
{
    // The cheapest pair is merged while there are too many groups or two overlap, so that the
    // display is asked for no pixel twice. Overlapping pairs go first, whatever they cost. The
    // costs of the pairs are kept and only the merged group's are found again.
    const std::size_t N = Groups.size();
    auto Cost = [](const TBox &A, const TBox &B) {
        return Overlap(A, B) ? Waste(A, B) - AreaOf(UnionOf(A, B)) : Waste(A, B);
    };
    Costs.resize(N * N);
    for (std::size_t I = 0; I < N; ++I)
        for (std::size_t J = I + 1; J < N; ++J)
            Costs[I * N + J] = Cost(Groups[I], Groups[J]);
    // A merged group is marked by an empty box.
    std::size_t Count = N;
    for (;;) {
        std::size_t BestI = 0, BestJ = 0;
        std::int64_t BestCost = 0;
        bool Found = false;
        const bool TooMany = Count > static_cast<std::size_t>(MaxCount);
        for (std::size_t I = 0; I < N; ++I) {
            if (Groups[I].L == Groups[I].R)
                continue;
            for (std::size_t J = I + 1; J < N; ++J) {
                if (Groups[J].L == Groups[J].R)
                    continue;
                const std::int64_t C = Costs[I * N + J];
                if (!TooMany && !(C < 0 && Overlap(Groups[I], Groups[J])))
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
        Groups[BestI] = UnionOf(Groups[BestI], Groups[BestJ]);
        Groups[BestJ].R = Groups[BestJ].L;
        --Count;
        for (std::size_t K = 0; K < N; ++K)
            if (K != BestI && Groups[K].L != Groups[K].R) {
                const std::size_t Lo = std::min(K, BestI), Hi = std::max(K, BestI);
                Costs[Lo * N + Hi] = Cost(Groups[Lo], Groups[Hi]);
            }
    }
    Merged.clear();
    for (const TBox &G : Groups)
        if (G.L != G.R)
            Merged.push_back(QRect(QPoint(G.L, G.T), QPoint(G.R - 1, G.B - 1)));
}

const std::vector<QRect> &TDamage::Merge(const std::vector<QRect> &Boxes, int MaxCount)
{
    Clip = QRect();
    Groups.clear();
    for (const QRect &Box : Boxes)
        Add(Box);
    Reduce(MaxCount);
    return Merged;
}

const std::vector<QRect> &TDamage::Between(const TFrameShown &Before, const TFrameShown &Now)
{
    Clip = QRect(QPoint(0, 0), Now.Size);
    Groups.clear();
    if (Before.Size != Now.Size) {
        Merged.assign(1, Clip);
        return Merged;
    }
    // Along the chain, each disc with the segment that leads to it, so that what lies together
    // comes together.
    for (int K = 0; K < ChaserCount; ++K) {
        const TChaser &B = Before.Chain[K], &N = Now.Chain[K];
        const bool Moved = B.X != N.X || B.Y != N.Y;
        if (K > 0) {
            const TChaser &BP = Before.Chain[K - 1], &NP = Now.Chain[K - 1];
            if (Moved || BP.X != NP.X || BP.Y != NP.Y || B.Color != N.Color) {
                AddSegment(TPoint{BP.X, BP.Y}, TPoint{B.X, B.Y});
                AddSegment(TPoint{NP.X, NP.Y}, TPoint{N.X, N.Y});
            }
        }
        AddIfChanged(DiscBox(B, K), DiscBox(N, K), Moved || B.Color != N.Color);
    }
    AddIfChanged(Before.Dot ? DotBox(Before.Target) : QRect(), Now.Dot ? DotBox(Now.Target) : QRect(),
                 Before.Dot != Now.Dot || (Now.Dot && Before.Target != Now.Target));
    const std::size_t Lines = std::max(Before.Lines.size(), Now.Lines.size());
    for (std::size_t I = 0; I < Lines; ++I) {
        static const TLineShown None;
        const TLineShown &B = I < Before.Lines.size() ? Before.Lines[I] : None;
        const TLineShown &N = I < Now.Lines.size() ? Now.Lines[I] : None;
        AddIfChanged(B.Box, N.Box, B != N);
    }
    Reduce(MaxDamageRects);
    return Merged;
}
