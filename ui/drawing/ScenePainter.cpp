#include "ScenePainter.h"

#include "RasterStamp.h"
#include "ToQColor.h"

#include <QPainter>
#include <QPaintDevice>

QPen PenOf(TColor C)
{
    QPen Pen(ToQColor(C));
    Pen.setWidth(1);
    Pen.setCapStyle(Qt::FlatCap);
    return Pen;
}

namespace {

// Room on every side of a box for a device pixel that straddles its edge.
constexpr int Slack = 1;

// Whether a drawing that covers Box can change a pixel inside Within; a null Within is the whole.
bool Meets(const QRect &Box, const QRect &Within) { return Within.isNull() || Box.intersects(Within); }

// Well above the chain's ten colours: a set grown past it by scenes of other colours is
// dropped rather than searched without end.
constexpr std::size_t PenLimit = 32;

void DrawDot(QPainter &Canvas, TPoint Target)
{
    // Outlined and filled in one colour, the square is its area: MCP - 2 to MCP + 1 on each axis.
    Canvas.fillRect(QRect(Target.X - DotHalf, Target.Y - DotHalf, 2 * DotHalf, 2 * DotHalf), ToQColor(clRed));
}

}  // namespace

const QPen &TScenePainter::ChainPen(TColor C)
{
    for (const auto &[Colour, Pen] : Pens)
        if (Colour == C)
            return Pen;
    if (Pens.size() >= PenLimit)
        Pens.clear();
    Pens.emplace_back(C, PenOf(C));
    return Pens.back().second;
}

void TScenePainter::DrawChainLine(QPainter &Canvas, const std::array<TChaser, ChaserCount> &Chain, const QRect &Within)
{
    QPoint Pen(Chain[0].X, Chain[0].Y);
    for (int K = 1; K < ChaserCount; ++K) {
        const QPoint Next(Chain[K].X, Chain[K].Y);
        if (Meets(QRect(Pen, Next).normalized().adjusted(-Slack, -Slack, Slack, Slack), Within)) {
            Canvas.setPen(ChainPen(Chain[K].Color));
            Canvas.drawLine(Pen, Next);
        }
        Pen = Next;
    }
}

void TScenePainter::DrawDiscs(QPainter &Canvas, const std::array<TChaser, ChaserCount> &Chain, const QRect &Within)
{
    // A box that no disc meets does not pay for the painter's state and transform.
    bool Any = false;
    for (int K = 0; K < ChaserCount && !Any; ++K)
        Any = Meets(DiscBox(Chain[K], K), Within);
    if (!Any)
        return;
    const qreal Ratio = Canvas.device() ? Canvas.device()->devicePixelRatioF() : 1.0;
    if (const auto Raster = TRasterStamp::Of(Canvas, Within); Raster && Raster->Transform().m11() == Ratio) {
        for (int K = ChaserCount - 1; K >= 0; --K) {
            const TChaser &C = Chain[K];
            if (Meets(DiscBox(C, K), Within))
                Discs.Stamp(*Raster, TPoint{C.X, C.Y}, DiscRadius(K), C.Color, Ratio);
        }
        return;
    }
    Canvas.save();
    // The discs are placed on the device grid itself, which a pixel's grid misses at fractional ratios.
    Canvas.setWorldTransform(QTransform::fromScale(1 / Ratio, 1 / Ratio), true);
    for (int K = ChaserCount - 1; K >= 0; --K) {
        const TChaser &C = Chain[K];
        if (Meets(DiscBox(C, K), Within))
            Discs.Stamp(Canvas, TPoint{C.X, C.Y}, DiscRadius(K), C.Color, Ratio);
    }
    Canvas.restore();
}

QRect DiscBox(const TChaser &C, int Index)
{
    // A disc covers only device pixels inside its circle, so its own box is all it changes.
    const int R = DiscRadius(Index) + Slack;
    return QRect(C.X - R, C.Y - R, 2 * R, 2 * R);
}

QRect DotBox(TPoint Target)
{
    const int R = DotHalf + Slack;
    return QRect(Target.X - R, Target.Y - R, 2 * R, 2 * R);
}

void TScenePainter::Draw(QPainter &Canvas, QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target,
                         bool FollowCursor, const QRect &Within)
{
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    const QRect Surface(QPoint(0, 0), Size);
    Canvas.fillRect(Within.isNull() ? Surface : Surface & Within, ToQColor(clWhite));
    DrawChainLine(Canvas, Chain, Within);
    DrawDiscs(Canvas, Chain, Within);
    if (!FollowCursor)
        DrawDot(Canvas, Target);
}
