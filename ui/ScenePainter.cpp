#include "ScenePainter.h"

#include <QPainter>
#include <QPen>

namespace {

constexpr int DotHalf = 2;

// Pens draw aliased and one pixel wide; a flat cap leaves a line's end point out.
QPen PenOf(TColor C)
{
    QPen Pen(ToQColor(C));
    Pen.setWidth(1);
    Pen.setCapStyle(Qt::FlatCap);
    return Pen;
}

// A box from (L, T) to (R, B) excluding its right and bottom edges. A 1-pixel outline covers
// one pixel more than a QRect's size, hence the size one short.
QRect OutlineBox(int L, int T, int R, int B) { return QRect(L, T, R - L - 1, B - T - 1); }

void DrawChainLine(QPainter &Canvas, const std::array<TChaser, ChaserCount> &Chain)
{
    QPoint Pen(Chain[0].X, Chain[0].Y);
    for (int K = 1; K < ChaserCount; ++K) {
        const QPoint Next(Chain[K].X, Chain[K].Y);
        Canvas.setPen(PenOf(Chain[K].Color));
        Canvas.drawLine(Pen, Next);
        Pen = Next;
    }
}

void DrawDiscs(QPainter &Canvas, const std::array<TChaser, ChaserCount> &Chain)
{
    for (int K = ChaserCount - 1; K >= 0; --K) {
        const TChaser &C = Chain[K];
        const int R = DiscRadius(K);
        Canvas.setPen(PenOf(C.Color));
        Canvas.setBrush(ToQColor(C.Color));
        Canvas.drawEllipse(OutlineBox(C.X - R, C.Y - R, C.X + R, C.Y + R));
    }
}

void DrawDot(QPainter &Canvas, TPoint Target)
{
    Canvas.setPen(PenOf(clRed));
    Canvas.setBrush(ToQColor(clRed));
    Canvas.drawRect(OutlineBox(Target.X - DotHalf, Target.Y - DotHalf, Target.X + DotHalf, Target.Y + DotHalf));
}

}  // namespace

void DrawScene(QPainter &Canvas, QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target,
               bool FollowCursor)
{
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.fillRect(QRect(QPoint(0, 0), Size), ToQColor(clWhite));
    DrawChainLine(Canvas, Chain);
    DrawDiscs(Canvas, Chain);
    if (!FollowCursor)
        DrawDot(Canvas, Target);
    Canvas.setBrush(Qt::NoBrush);
}
