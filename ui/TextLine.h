#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <string>

class QPainter;
class TGlyphTable;

// One overlay line as a run of glyphs, found again only when its text or its font changes.
// The glyphs come straight from the font's character map, advanced by their widths without
// kerning or shaping, as a bitmap font sets them; Qt's glyph cache draws them at any pixel ratio.
class TTextLine {
public:
    // How far a glyph's ink may reach past its advance on either side and past the line's
    // ascent and descent: the family is whichever stands in for the design font on this system.
    static constexpr int InkReach = 3;

    void SetText(const std::string &Text, TGlyphTable &Glyphs);
    // Where the next Draw puts the text's top-left corner, and in which colour.
    void Place(QPoint TopLeft, const QColor &Colour);
    // Draws the line; with Within, only the glyphs whose ink can meet that rectangle, each
    // where the whole line puts it.
    void Draw(QPainter &Canvas, int Ascent, const QRect &Within = QRect()) const;

    const std::string &Text() const { return Current; }
    int Width() const { return TextWidth; }
    const QColor &Colour() const { return Ink; }
    QPoint TopLeft() const { return At; }
    // The text box: from the top-left corner, the advance wide and Height (ascent + descent) high.
    QRect Box(int Height) const { return QRect(At, QSize(TextWidth, Height)); }
    // The glyphs, and each one's pen position from the text's start; a glyph's advance ends
    // where the next one's starts, the last one's at End.
    const QList<quint32> &Glyphs() const { return Indexes; }
    const QList<QPointF> &Pens() const { return Positions; }
    qreal End() const { return Advance; }

private:
    std::string Current;
    QRawFont Font;
    QList<quint32> Indexes;
    QList<QPointF> Positions;
    qreal Advance = 0;
    // The glyphs one Draw hands to the painter, pointing into the lists above.
    mutable QGlyphRun Part;
    int TextWidth = 0;
    QPoint At;
    QColor Ink;
};
