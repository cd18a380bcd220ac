#pragma once

#include "RasterStamp.h"
#include "Types.h"

#include <QImage>

#include <vector>

class QPainter;

// Each disc rasterised once per place of its centre on the device grid into an image of its own
// and stamped from then on. The disc of radius R pixels round the centre (X, Y) covers the
// device pixels whose centres lie strictly inside the circle of radius R × ratio round
// (X × ratio, Y × ratio). Ours because Qt's aliased fills are not that disc: at a ratio of 2
// fillPath of the ellipse loses 8 to 16 device pixels a disc and drawEllipse adds its outline
// round it. A centre's place on the grid is its sub-pixel phase on each axis: one at whole
// ratios, two at 1.5 and four at 1.25 and 1.75: at most 16 images a disc, made as met, which
// for the ten discs at 1.75 come to 0.9 MB.
class TDiscSprites {
public:
    // Stamps the disc of Radius pixels round Centre, in the surface's pixels, on a canvas that
    // draws in device pixels, the surface having DevicePixelRatio device pixels a pixel.
    void Stamp(QPainter &DeviceCanvas, TPoint Centre, int Radius, TColor Color, qreal DevicePixelRatio);
    // The same disc written straight into a raster image whose transform scales by
    // DevicePixelRatio: the pixels QPainter draws from the same image.
    void Stamp(const TRasterStamp &Raster, TPoint Centre, int Radius, TColor Color, qreal DevicePixelRatio);

private:
    struct TPhase {
        double X, Y;
        QImage Image;
        TRuns Rows;  // the image's disc pixels, one run a row, from its top-left corner
    };
    struct TDisc {
        int Radius;
        TColor Color;
        qreal Ratio;
        std::vector<TPhase> Phases;
    };
    const TPhase &PhaseFor(int Radius, TColor Color, qreal Ratio, double PhaseX, double PhaseY);
    // The phase of the disc round Centre, and where its image's top-left corner lies on the device grid.
    const TPhase &Place(TPoint Centre, int Radius, TColor Color, qreal Ratio, QPoint &TopLeft);

    std::vector<TDisc> Discs;
    std::size_t ImageCount = 0;
};
