/*
 * Turns text into glyph numbers and pen positions for one font without asking the font each time.
 * Load looks up a glyph and an advance for a run of consecutive characters, and Set then lays out
 * text from those tables, going back to the font when a character lies outside them.
 */
#include "GlyphTable.h"

#include <QString>

#include <algorithm>

void TGlyphTable::Load(const QRawFont &Font)
{
    Raw = Font;
    QString All;
    for (int I = 0; I < Count; ++I)
        All.append(QLatin1Char(static_cast<char>(First + I)));
    const QList<quint32> Glyphs = Raw.glyphIndexesForString(All);
    const QList<QPointF> Advances = Raw.advancesForGlyphIndexes(Glyphs);
    for (int I = 0; I < Count && I < Glyphs.size() && I < Advances.size(); ++I) {
        Glyph[static_cast<std::size_t>(I)] = Glyphs[I];
        Advance[static_cast<std::size_t>(I)] = Advances[I].x();
    }
}

qreal TGlyphTable::Set(const std::string &Text, QList<quint32> &Glyphs, QList<QPointF> &Pens) const
{
    const auto Printable = [](char C) { return C >= First && C < First + Count; };
    const auto Size = static_cast<qsizetype>(Text.size());
    if (!std::all_of(Text.begin(), Text.end(), Printable)) {
        // The bytes are decoded as UTF-8 here, so there can be fewer glyphs than bytes; Pens is
        // sized from the glyphs for that reason.
        Glyphs = Raw.glyphIndexesForString(QString::fromStdString(Text));
        const QList<QPointF> Advances = Raw.advancesForGlyphIndexes(Glyphs);
        Pens.resize(Glyphs.size());
        qreal X = 0;
        for (qsizetype I = 0; I < Glyphs.size(); ++I) {
            Pens[I] = QPointF(X, 0);
            X += Advances[I].x();
        }
        return X;
    }
    Glyphs.resize(Size);
    Pens.resize(Size);
    quint32 *G = Glyphs.data();
    QPointF *P = Pens.data();
    qreal X = 0;
    for (qsizetype I = 0; I < Size; ++I) {
        const auto C = static_cast<std::size_t>(Text[static_cast<std::size_t>(I)] - First);
        G[I] = Glyph[C];
        P[I] = QPointF(X, 0);
        X += Advance[C];
    }
    // The pen after the last glyph is the line's width: advances 6, 4 and 7 give pens 0, 6 and 10,
    // and 17 is returned.
    return X;
}
