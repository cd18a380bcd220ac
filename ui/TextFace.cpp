/*
 * Reads a font's metrics once, as the face is built, and numbers faces from 1 up.
 */
#include "TextFace.h"

#include <QFontMetrics>

namespace {

quint64 NextGeneration()
{
    static quint64 Last = 0;
    return ++Last;
}

}  // namespace

// Masks is built from Raw, so Raw must stay declared before it.
TTextFace::TTextFace(const QFont &Font, qreal DevicePixelRatio)
    : Generation(NextGeneration()), Font(Font), Ratio(DevicePixelRatio), Raw(QRawFont::fromFont(Font)),
      Ascent(QFontMetrics(Font).ascent()), Height(QFontMetrics(Font).height()), Masks(Raw, DevicePixelRatio)
{
}
