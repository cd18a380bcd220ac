#pragma once

#include <QColor>
#include <QRawFont>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <cstdint>
#include <string>

class TGlyphTable;

// One overlay line as a run of glyphs, found again only when its text or its font changes.
// The glyphs come straight from the font's character map, advanced by their widths without
// kerning or shaping, as a bitmap font sets them; Qt's glyph cache draws them at any pixel ratio.
class TTextLine {
public:
    // How far a glyph's ink may reach past its advance on either side and past the line's
    // ascent and descent: the family is whichever stands in for the design font on this system.
    // DejaVu's cuts reach 1 pixel past their advance at this size and none past the ascent or
    // descent; the rest is room for another family.
    static constexpr int InkReach = 3;

    // Sets the glyphs again when the text or the font changed, taking the next of Revisions,
    // the count of its owner's lines set so far.
    void SetText(const std::string &Text, TGlyphTable &Glyphs, std::uint64_t &Revisions);
    // Where the text's top-left corner goes, and in which colour it is drawn.
    void Place(QPoint TopLeft, const QColor &Colour);
    // The glyphs, from First to before Last, whose ink can meet Within; all of them for a null Within.
    struct TSpan {
        qsizetype First, Last;
    };
    TSpan GlyphsMeeting(const QRect &Within) const;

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
    // Changes whenever the glyphs are set again, never to a number any line of the same owner
    // had before: two such lines of one revision hold the same glyphs at the same pens.
    std::uint64_t Revision() const { return Made; }

private:
    std::string Current;
    QRawFont Font;
    QList<quint32> Indexes;
    QList<QPointF> Positions;
    qreal Advance = 0;
    int TextWidth = 0;
    std::uint64_t Made = 0;
    QPoint At;
    QColor Ink;
};
