#include "DiscSprites.h"

#include "ToQColor.h"

#include <QPainter>

#include <cmath>

namespace {

// Above the 160 images of ten discs at a ratio in quarters: a stale set, left by a change of
// ratio, is dropped rather than grown without end.
constexpr std::size_t ImageLimit = 256;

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

}  // namespace

void TDiscSprites::Stamp(QPainter &DeviceCanvas, TPoint Centre, int Radius, TColor Color, qreal DevicePixelRatio)
{
    const double X = Centre.X * DevicePixelRatio, Y = Centre.Y * DevicePixelRatio;
    const double Left = std::floor(X), Top = std::floor(Y);
    const int K = Reach(Radius, DevicePixelRatio);
    DeviceCanvas.drawImage(QPoint(static_cast<int>(Left) - K, static_cast<int>(Top) - K),
                           ImageFor(Radius, Color, DevicePixelRatio, X - Left, Y - Top));
}

const QImage &TDiscSprites::ImageFor(int Radius, TColor Color, qreal Ratio, double PhaseX, double PhaseY)
{
    auto Disc = Discs.begin();
    while (Disc != Discs.end() && !(Disc->Radius == Radius && Disc->Color == Color && Disc->Ratio == Ratio))
        ++Disc;
    if (Disc != Discs.end())
        for (const TPhase &P : Disc->Phases)
            if (P.X == PhaseX && P.Y == PhaseY)
                return P.Image;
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
    Disc->Phases.push_back(TPhase{PhaseX, PhaseY, Rasterise(Radius, Color, Ratio, PhaseX, PhaseY)});
    return Disc->Phases.back().Image;
}
