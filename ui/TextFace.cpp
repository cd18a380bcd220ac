#include "TextFace.h"

#include <QFontMetrics>

TTextFace::TTextFace(const QFont &Font, qreal DevicePixelRatio)
    : Font(Font), Ratio(DevicePixelRatio), Raw(QRawFont::fromFont(Font)), Ascent(QFontMetrics(Font).ascent()),
      Height(QFontMetrics(Font).height()), Masks(Raw, DevicePixelRatio)
{
}
