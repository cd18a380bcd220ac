#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QPoint>
#include <QRect>

#include <string>

class QPainter;
class TGlyphTable;

// One overlay line as a run of glyphs, found again only when its text or its font changes.
// The glyphs come straight from the font's character map, advanced by their widths without
// kerning or shaping, as a bitmap font sets them; Qt's glyph cache draws them at any pixel ratio.
class TTextLine {
public:
    void SetText(const std::string &Text, TGlyphTable &Glyphs);
    // Where the next Draw puts the text's top-left corner, and in which colour.
    void Place(QPoint TopLeft, const QColor &Colour);
    void Draw(QPainter &Canvas, int Ascent) const;

    const std::string &Text() const { return Current; }
    int Width() const { return TextWidth; }
    const QColor &Colour() const { return Ink; }
    // The text box: from the top-left corner, the advance wide and Height (ascent + descent) high.
    QRect Box(int Height) const { return QRect(At, QSize(TextWidth, Height)); }

private:
    std::string Current;
    QGlyphRun Run;
    int TextWidth = 0;
    QPoint At;
    QColor Ink;
};
