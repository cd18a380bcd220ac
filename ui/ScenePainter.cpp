/*
 * Paints one frame back to front: white ground, the line through the chain, the discs over it,
 * then the target dot, left out while the cursor is followed.
 */
#include "ScenePainter.h"

#include "DiscSprites.h"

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

constexpr int DotHalf = 2;

void DrawChainLine(QPainter &Canvas, const std::array<TChaser, ChaserCount> &Chain)
{
    // A segment takes the colour of the chaser it leads to, so Chain[0]'s colour shows only in its
    // disc.
    QPoint Pen(Chain[0].X, Chain[0].Y);
    for (int K = 1; K < ChaserCount; ++K) {
        const QPoint Next(Chain[K].X, Chain[K].Y);
        Canvas.setPen(PenOf(Chain[K].Color));
        Canvas.drawLine(Pen, Next);
        Pen = Next;
    }
}

void DrawDiscs(QPainter &Canvas, const std::array<TChaser, ChaserCount> &Chain, TDiscSprites &Discs)
{
    const qreal Ratio = Canvas.device() ? Canvas.device()->devicePixelRatioF() : 1.0;
    // Last to first, so that where discs overlap the one nearer Chain[0] lies on top.
    for (int K = ChaserCount - 1; K >= 0; --K) {
        const TChaser &C = Chain[K];
        const int R = DiscRadius(K);
        const int M = TDiscSprites::SpriteMargin;
        // The sprite's corner lies radius plus margin up and left of the centre: were R 10 and M
        // 2, X 50 would give 38.
        Canvas.drawImage(QPoint(C.X - R - M, C.Y - R - M), Discs.For(R, C.Color, Ratio));
    }
}

void DrawDot(QPainter &Canvas, TPoint Target)
{
    // Outlined and filled in one colour, the square is its area: MCP - 2 to MCP + 1 on each axis.
    Canvas.fillRect(QRect(Target.X - DotHalf, Target.Y - DotHalf, 2 * DotHalf, 2 * DotHalf), ToQColor(clRed));
}

}  // namespace

void DrawScene(QPainter &Canvas, QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target,
               bool FollowCursor, TDiscSprites &Discs)
{
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.fillRect(QRect(QPoint(0, 0), Size), ToQColor(clWhite));
    DrawChainLine(Canvas, Chain);
    DrawDiscs(Canvas, Chain, Discs);
    if (!FollowCursor)
        DrawDot(Canvas, Target);
    Canvas.setBrush(Qt::NoBrush);
}
