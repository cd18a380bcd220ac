#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QVector>

#include <string>

class QPainter;
class TTextFace;

// One overlay line, kept as an image of its own until its text, colour or face changes.
// Shaping text and rasterising glyphs are the dearest parts of a frame, and these lines need
// neither anew: the glyphs come straight from the font's character map, advanced by their
// widths without kerning, and are set from masks rasterised once per glyph.
class TTextLine {
public:
    void SetText(const std::string &Text, const TTextFace &Face);
    int Width() const { return TextWidth; }
    // (X, Y) is the top-left corner of the text.
    void Draw(QPainter &Canvas, int X, int Y, const QColor &Colour, TTextFace &Face);

private:
    void Render(const QColor &Colour, TTextFace &Face);

    std::string Current;
    quint64 CurrentFace = 0;  // generation of the face the glyphs come from
    QVector<quint32> Glyphs;
    QVector<qreal> Pens;  // each glyph's pen position, pixels from the text's left edge
    int TextWidth = 0;

    QImage Sprite;
    QColor SpriteColour;
    quint64 SpriteFace = 0;
    bool SpriteStale = true;
};
