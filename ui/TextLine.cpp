#include "TextLine.h"

#include "TextFace.h"

#include <QPainter>

#include <cmath>

namespace {

// Room round the advance box for ink that reaches past it (bearings, descenders).
constexpr int Margin = 3;

// The pixel column Qt's raster engine gives an aliased glyph at a fractional pen position.
int AliasedColumn(qreal Pen) { return static_cast<int>(std::floor(Pen)); }

}  // namespace

void TTextLine::SetText(const std::string &Text, const TTextFace &Face)
{
    if (Face.Generation == CurrentFace && Text == Current)
        return;
    Current = Text;
    CurrentFace = Face.Generation;
    Glyphs = Face.Raw.glyphIndexesForString(QString::fromStdString(Text));
    const QVector<QPointF> Advances = Face.Raw.advancesForGlyphIndexes(Glyphs);
    Pens.resize(Glyphs.size());
    qreal X = 0;
    for (qsizetype I = 0; I < Glyphs.size(); ++I) {
        Pens[I] = X;
        X += Advances[I].x();
    }
    TextWidth = static_cast<int>(std::lround(X));
    SpriteStale = true;
}

void TTextLine::Render(const QColor &Colour, TTextFace &Face)
{
    const qreal Ratio = Face.Ratio;
    const QSize Logical(TextWidth + 2 * Margin, Face.Height + 2 * Margin);
    if (Sprite.size() != Logical * Ratio || Sprite.devicePixelRatio() != Ratio) {
        Sprite = QImage(Logical * Ratio, QImage::Format_ARGB32_Premultiplied);
        Sprite.setDevicePixelRatio(Ratio);
    }
    Sprite.fill(0);
    const QRgb Ink = Colour.rgba();
    const int Baseline = static_cast<int>(std::lround((Margin + Face.Ascent) * Ratio));
    for (qsizetype I = 0; I < Glyphs.size(); ++I) {
        const TGlyphMasks::TMask &Mask = Face.Masks.For(Glyphs[I]);
        const int Left = AliasedColumn((Margin + Pens[I]) * Ratio) + Mask.Left;
        const int Top = Baseline + Mask.Top;
        for (int Y = 0; Y < Mask.Height; ++Y) {
            const int SY = Top + Y;
            if (SY < 0 || SY >= Sprite.height())
                continue;
            auto *Row = reinterpret_cast<QRgb *>(Sprite.scanLine(SY));
            const std::uint8_t *Alpha = Mask.Alpha.data() + static_cast<std::size_t>(Y * Mask.Width);
            for (int X = 0; X < Mask.Width; ++X) {
                const int SX = Left + X;
                if (Alpha[X] == 0 || SX < 0 || SX >= Sprite.width())
                    continue;
                Row[SX] = Alpha[X] == 255 ? Ink
                                          : qPremultiply(qRgba(qRed(Ink), qGreen(Ink), qBlue(Ink), Alpha[X]));
            }
        }
    }
    SpriteColour = Colour;
    SpriteFace = Face.Generation;
    SpriteStale = false;
}

void TTextLine::Draw(QPainter &Canvas, int X, int Y, const QColor &Colour, TTextFace &Face)
{
    if (Glyphs.isEmpty())
        return;
    if (SpriteStale || Colour != SpriteColour || SpriteFace != Face.Generation)
        Render(Colour, Face);
    Canvas.drawImage(QPoint(X - Margin, Y - Margin), Sprite);
}
