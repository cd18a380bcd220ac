#pragma once

#include <QList>
#include <QPointF>
#include <QRawFont>

#include <array>
#include <string>

// The glyphs and advances of the printable ASCII characters in one raw font, each found the
// first time a text has it, so that a line of them is set without asking the font again. A
// text with any other character is looked up in the font whole. Either way the glyphs are the
// font's character map and the advances each glyph's own, as the font would give them.
class TGlyphTable {
public:
    void Load(const QRawFont &Font);
    const QRawFont &Font() const { return Raw; }

    // The glyphs of Text and each one's pen position from the text's start; returns the
    // position after the last glyph.
    qreal Set(const std::string &Text, QList<quint32> &Glyphs, QList<QPointF> &Pens);

private:
    static constexpr char First = ' ';
    static constexpr int Count = '~' - ' ' + 1;

    QRawFont Raw;
    std::array<quint32, Count> Glyph{};
    std::array<qreal, Count> Advance{};
    std::array<bool, Count> Known{};
};
