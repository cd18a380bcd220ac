#include "RasterStamp.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>

void TRuns::Add(int Row, int From, int To)
{
    Runs.push_back(TRun{Row, From, To});
    Bounds |= QRect(From, Row, To - From, 1);
}

namespace {

bool IsWholeNumber(qreal V) { return V == std::floor(V); }

// Length pixels from Row on: a glyph's runs of one to three pixels in a store or two each,
// longer ones four at a time through a 16-byte copy, which the compiler makes a single
// store; the stores are most of what stamping a glyph costs.
inline __attribute__((always_inline)) void Span(quint32 *Row, int Length, const quint32 (&Four)[4])
{
    if (Length < 4) {
        if (Length >= 2) {
            std::memcpy(Row, Four, 8);
            if (Length == 3)
                Row[2] = Four[0];
        } else if (Length == 1)
            Row[0] = Four[0];
        return;
    }
    int X = 0;
    for (; X + 4 <= Length; X += 4)
        std::memcpy(Row + X, Four, 16);
    for (; X < Length; ++X)
        Row[X] = Four[0];
}

// A clip rectangle in device pixels, its corners rounded as the raster engine rounds them.
QRect DeviceRect(const QTransform &T, const QRect &R)
{
    const QPoint A = T.map(QPointF(R.topLeft())).toPoint();
    const QPoint B = T.map(QPointF(R.x() + R.width(), R.y() + R.height())).toPoint();
    return QRect(A, B - QPoint(1, 1)).normalized();
}

}  // namespace

std::optional<TRasterStamp> TRasterStamp::Of(QPainter &Canvas, const QRect &Within)
{
    QPaintEngine *Engine = Canvas.paintEngine();
    if (Engine == nullptr || Engine->type() != QPaintEngine::Raster || Engine->paintDevice() == nullptr
        || Engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    // The engine's own image, whichever widget or image the painter was opened on.
    const auto &Image = *static_cast<const QImage *>(Engine->paintDevice());
    if (Image.format() != QImage::Format_RGB32 && Image.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (Canvas.compositionMode() != QPainter::CompositionMode_SourceOver || Canvas.opacity() != 1.0)
        return std::nullopt;
    const QTransform &T = Canvas.deviceTransform();
    if (T.type() > QTransform::TxScale || T.m11() <= 0 || T.m22() != T.m11() || !IsWholeNumber(T.dx())
        || !IsWholeNumber(T.dy()))
        return std::nullopt;

    QRect Clip = Image.rect();
    if (Canvas.hasClipping()) {
        // Only a clip to Within is followed; any other is QPainter's to honour.
        if (Within.isNull())
            return std::nullopt;
        const QRectF Bound = Canvas.clipBoundingRect();
        constexpr qreal Close = 1.0 / 1024;
        if (std::abs(Bound.left() - Within.x()) > Close || std::abs(Bound.top() - Within.y()) > Close
            || std::abs(Bound.right() - (Within.x() + Within.width())) > Close
            || std::abs(Bound.bottom() - (Within.y() + Within.height())) > Close)
            return std::nullopt;
        Clip &= DeviceRect(T, Within);
    }

    TRasterStamp Stamp;
    // The image's own buffer, the one the engine paints into, never a detached copy.
    Stamp.Bits = const_cast<uchar *>(Image.constBits());
    Stamp.Stride = Image.bytesPerLine();
    Stamp.Device = T;
    const QRegion System = Engine->systemClip();
    if (System.isEmpty()) {
        if (!Clip.isEmpty())
            Stamp.Clips[Stamp.ClipCount++] = Clip;
        return Stamp;
    }
    for (const QRect &Piece : System) {
        const QRect Cut = Piece & Clip;
        if (Cut.isEmpty())
            continue;
        if (Stamp.ClipCount == MaxClips)
            return std::nullopt;
        Stamp.Clips[Stamp.ClipCount++] = Cut;
    }
    return Stamp;
}

void TRasterStamp::Fill(QPoint At, const TRuns &Runs, quint32 Pixel) const
{
    const int Left = At.x() + Runs.Bounds.left(), Right = At.x() + Runs.Bounds.right();
    const int Top = At.y() + Runs.Bounds.top(), Bottom = At.y() + Runs.Bounds.bottom();
    uchar *const Anchor = Bits + At.y() * Stride + At.x() * qsizetype{4};
    const quint32 Four[4] = {Pixel, Pixel, Pixel, Pixel};
    for (int C = 0; C < ClipCount; ++C) {
        const QRect &Clip = Clips[C];
        if (Right < Clip.left() || Left > Clip.right() || Bottom < Clip.top() || Top > Clip.bottom())
            continue;
        if (Left >= Clip.left() && Right <= Clip.right() && Top >= Clip.top() && Bottom <= Clip.bottom()) {
            // Wholly inside one piece, and the pieces do not overlap: nothing left for the others.
            const qsizetype Line = Stride / 4;
            if (Runs.PlacedLine != Line) {
                Runs.Placed.clear();
                for (const TRuns::TRun &Run : Runs.Runs)
                    Runs.Placed.push_back(TRuns::TPlaced{Run.Row * Line + Run.From, Run.To - Run.From});
                Runs.PlacedLine = Line;
            }
            auto *const Origin = reinterpret_cast<quint32 *>(Anchor);
            for (const TRuns::TPlaced &Run : Runs.Placed)
                Span(Origin + Run.Offset, Run.Length, Four);
            return;
        }
        const int From = Clip.left() - At.x(), To = Clip.right() + 1 - At.x();
        const int First = Clip.top() - At.y(), Last = Clip.bottom() - At.y();
        for (const TRuns::TRun &Run : Runs.Runs) {
            if (Run.Row < First || Run.Row > Last)
                continue;
            const int Start = std::max(Run.From, From), End = std::min(Run.To, To);
            if (Start < End)
                Span(reinterpret_cast<quint32 *>(Anchor + Run.Row * Stride) + Start, End - Start, Four);
        }
    }
}
