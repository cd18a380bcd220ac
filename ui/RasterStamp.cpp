/*
 * Writes runs of pixels directly into the image a QPainter is painting on, bypassing the painter.
 * Of checks that the painter's state is simple enough for this and collects the buffer, transform
 * and clip rectangles; an empty result tells the caller to draw through QPainter. Fill then cuts
 * each run to those rectangles. A stamp holds a bare pointer and a snapshot of the state, so it
 * must not outlive the paint or a change to the painter.
 */
#include "RasterStamp.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

void TRuns::Add(int Row, int From, int To)
{
    // From is included and To is not: 2 to 5 covers columns 2, 3 and 4. Bounds grows along, since
    // Fill uses it to skip whole shapes.
    Runs.push_back(TRun{Row, From, To});
    Bounds |= QRect(From, Row, To - From, 1);
}

namespace {

bool Whole(qreal V) { return V == std::floor(V); }

// A clip rectangle in device pixels, its corners rounded as the raster engine rounds them.
QRect DeviceRect(const QTransform &T, const QRect &R)
{
    const QPoint A = T.map(QPointF(R.topLeft())).toPoint();
    const QPoint B = T.map(QPointF(R.x() + R.width(), R.y() + R.height())).toPoint();
    // QRect's second corner is inclusive, hence the step back. At scale 1.5 a 3 x 3 rectangle at
    // (5, 5) has corners 7.5 and 12, which round to pixels 8 to 11.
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
    // Both formats store a pixel as one 32-bit word, which Fill relies on.
    if (Image.format() != QImage::Format_RGB32 && Image.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    if (Canvas.compositionMode() != QPainter::CompositionMode_SourceOver || Canvas.opacity() != 1.0)
        return std::nullopt;
    const QTransform &T = Canvas.deviceTransform();
    // Rotation, mirroring, unequal scales and fractional shifts are left to QPainter.
    if (T.type() > QTransform::TxScale || T.m11() <= 0 || T.m22() != T.m11() || !Whole(T.dx()) || !Whole(T.dy()))
        return std::nullopt;

    QRect Clip = Image.rect();
    if (Canvas.hasClipping()) {
        // Only a clip to Within is followed; any other is QPainter's to honour.
        if (Within.isNull())
            return std::nullopt;
        const QRectF Bound = Canvas.clipBoundingRect();
        // The bound has been through the transform and back, so at a fractional scale it may miss
        // whole numbers by a little.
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
    // An empty system clip means that Qt sets no limit, not that nothing may be painted.
    if (System.isEmpty()) {
        if (!Clip.isEmpty())
            Stamp.Clips[Stamp.ClipCount++] = Clip;
        // With an empty Clip the stamp has no rectangles and Fill writes nothing, which is still a
        // valid result.
        return Stamp;
    }
    for (const QRect &Piece : System) {
        const QRect Cut = Piece & Clip;
        if (Cut.isEmpty())
            continue;
        // Too many pieces means giving up entirely, as dropping one would leave a hole in the
        // text.
        if (Stamp.ClipCount == MaxClips)
            return std::nullopt;
        Stamp.Clips[Stamp.ClipCount++] = Cut;
    }
    return Stamp;
}

void TRasterStamp::Fill(QPoint At, const TRuns &Runs, quint32 Pixel) const
{
    const QRect Reach = Runs.Bounds.translated(At);
    for (int C = 0; C < ClipCount; ++C) {
        const QRect &Clip = Clips[C];
        if (!Clip.intersects(Reach))
            continue;
        // Rows stay inclusive while the right edge becomes exclusive, to match the runs.
        const int Top = Clip.top(), Bottom = Clip.bottom(), Left = Clip.left(), Right = Clip.right() + 1;
        for (const TRuns::TRun &Run : Runs.Runs) {
            const int Y = At.y() + Run.Row;
            if (Y < Top || Y > Bottom)
                continue;
            // With At.x() 100 and Left 103, a run from 2 to 5 covers 102 to 104 and is cut to 103
            // and 104.
            const int From = std::max(At.x() + Run.From, Left), To = std::min(At.x() + Run.To, Right);
            if (From < To) {
                // Stride counts bytes, so it is applied before the cast to pixels. The clips lie
                // inside the image, which keeps the row and columns within the buffer.
                auto *Row = reinterpret_cast<quint32 *>(Bits + Y * Stride);
                std::fill(Row + From, Row + To, Pixel);
            }
        }
    }
}
