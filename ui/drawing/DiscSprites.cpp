#include "DiscSprites.h"

#include "ToQColor.h"

#include <QPainter>

#include <cmath>

namespace {

// Above the 160 images of ten discs at a ratio in quarters: a stale set, left by a change of
// ratio, is dropped rather than grown without end.
constexpr std::size_t ImageLimit = 256;

// The floor of V, within an int's range, without a call for it.
double Floor(double V)
{
    const double T = static_cast<double>(static_cast<long long>(V));
    return T > V ? T - 1 : T;
}

// Device pixels from an image's first column to the centre's pixel: the whole disc lies within.
int Reach(int Radius, qreal Ratio) { return static_cast<int>(std::ceil(Radius * Ratio)); }

// The disc with its centre Phase past the start of the centre's device pixel on each axis.
QImage Rasterise(int Radius, TColor Color, qreal Ratio, double PhaseX, double PhaseY)
{
    const int K = Reach(Radius, Ratio);
    const int Side = 2 * K + 1;
    QImage Image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    const QRgb Ink = ToQColor(Color).rgba();
    const double R = Radius * Ratio;
    for (int Y = 0; Y < Side; ++Y) {
        const double DY = Y + 0.5 - (K + PhaseY);
        auto *Row = reinterpret_cast<QRgb *>(Image.scanLine(Y));
        for (int X = 0; X < Side; ++X) {
            const double DX = X + 0.5 - (K + PhaseX);
            if (DX * DX + DY * DY < R * R)
                Row[X] = Ink;
        }
    }
    return Image;
}

// The opaque pixels of each row, a disc's being one run a row.
TRuns RowsOf(const QImage &Image)
{
    TRuns Rows;
    for (int Y = 0; Y < Image.height(); ++Y) {
        const auto *Row = reinterpret_cast<const QRgb *>(Image.constScanLine(Y));
        int X = 0;
        while (X < Image.width()) {
            while (X < Image.width() && qAlpha(Row[X]) == 0)
                ++X;
            const int From = X;
            while (X < Image.width() && qAlpha(Row[X]) != 0)
                ++X;
            if (X > From)
                Rows.Add(Y, From, X);
        }
    }
    return Rows;
}

}  // namespace

const TDiscSprites::TPhase &TDiscSprites::Place(TPoint Centre, int Radius, TColor Color, qreal Ratio,
                                                QPoint &TopLeft)
{
    const double X = Centre.X * Ratio, Y = Centre.Y * Ratio;
    const double Left = Floor(X), Top = Floor(Y);
    const int K = Reach(Radius, Ratio);
    TopLeft = QPoint(static_cast<int>(Left) - K, static_cast<int>(Top) - K);
    return PhaseFor(Radius, Color, Ratio, X - Left, Y - Top);
}

void TDiscSprites::Stamp(QPainter &DeviceCanvas, TPoint Centre, int Radius, TColor Color, qreal DevicePixelRatio)
{
    QPoint TopLeft;
    const TPhase &Phase = Place(Centre, Radius, Color, DevicePixelRatio, TopLeft);
    DeviceCanvas.drawImage(TopLeft, Phase.Image);
}

void TDiscSprites::Stamp(const TRasterStamp &Raster, TPoint Centre, int Radius, TColor Color, qreal DevicePixelRatio)
{
    QPoint TopLeft;
    const TPhase &Phase = Place(Centre, Radius, Color, DevicePixelRatio, TopLeft);
    const QTransform &T = Raster.Transform();
    // The image's pixels are opaque ink or transparent: drawn source over, the ink is all that changes.
    Raster.Fill(TopLeft + QPoint(static_cast<int>(T.dx()), static_cast<int>(T.dy())), Phase.Rows,
                ToQColor(Color).rgba());
}

const TDiscSprites::TPhase &TDiscSprites::PhaseFor(int Radius, TColor Color, qreal Ratio, double PhaseX, double PhaseY)
{
    auto Disc = Discs.begin();
    while (Disc != Discs.end() && !(Disc->Radius == Radius && Disc->Color == Color && Disc->Ratio == Ratio))
        ++Disc;
    if (Disc != Discs.end())
        for (const TPhase &P : Disc->Phases)
            if (P.X == PhaseX && P.Y == PhaseY)
                return P;
    if (ImageCount >= ImageLimit) {
        Discs.clear();
        ImageCount = 0;
        Disc = Discs.end();
    }
    if (Disc == Discs.end()) {
        Discs.push_back(TDisc{Radius, Color, Ratio, {}});
        Disc = Discs.end() - 1;
    }
    ++ImageCount;
    TPhase Made{PhaseX, PhaseY, Rasterise(Radius, Color, Ratio, PhaseX, PhaseY), {}};
    Made.Rows = RowsOf(Made.Image);
    Disc->Phases.push_back(std::move(Made));
    return Disc->Phases.back();
}
