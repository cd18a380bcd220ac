#pragma once

#include <QPoint>
#include <QRect>
#include <QTransform>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

class QPainter;

// Opaque pixels as rows of runs, each from From to before To on row Row, in device pixels
// from an anchor; Bounds holds them all.
struct TRuns {
    struct TRun {
        int Row, From, To;
    };
    std::vector<TRun> Runs;
    QRect Bounds;

    void Add(int Row, int From, int To);

    // The runs as pixels from the anchor in an image of Line pixels a row, found again
    // only when a stamp into an image of other rows needs them.
    struct TPlaced {
        qsizetype Offset;
        int Length;
    };
    mutable std::vector<TPlaced> Placed;
    mutable qsizetype PlacedLine = 0;
};

// The raster image a painter paints into, written straight where the painter would write the
// same opaque pixels: its transform, clip and system clip as the raster engine rounds them.
class TRasterStamp {
public:
    // The image behind Canvas when it is a raster image of 32-bit pixels, painted source over
    // at full opacity under a scale and a translation by whole device pixels, and clipped to
    // nothing or to Within alone; nullopt elsewhere, where QPainter has to draw. Within is in
    // Canvas's coordinates; a null Within says the canvas is not clipped.
    static std::optional<TRasterStamp> Of(QPainter &Canvas, const QRect &Within);

    // From the canvas's coordinates to device pixels.
    const QTransform &Transform() const { return Device; }
    // Writes Pixel over Runs, anchored at At in device pixels, within the clip.
    void Fill(QPoint At, const TRuns &Runs, quint32 Pixel) const;

private:
    // The system clip of a repaint of at most four boxes, cut by a clip rectangle, gives
    // this many pieces at most; a region of more is left to QPainter.
    static constexpr int MaxClips = 16;

    uchar *Bits = nullptr;
    qsizetype Stride = 0;
    QTransform Device;
    std::array<QRect, MaxClips> Clips{};
    int ClipCount = 0;
};
