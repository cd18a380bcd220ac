/*
 * Turns a text into glyph indexes and pen positions along a line. Text of printable ASCII is set
 * from a table filled as characters are met; one character outside that range sends the whole text
 * to the font. Load has to come before Set, and again for another font.
 */
#include "GlyphTable.h"

#include <QString>

#include <algorithm>

void TGlyphTable::Load(const QRawFont &Font)
{
    Raw = Font;
    // Enough to empty the table: Set refills a glyph and its advance before reading them whenever
    // this flag is false.
    Known.fill(false);
}

qreal TGlyphTable::Set(const std::string &Text, QList<quint32> &Glyphs, QList<QPointF> &Pens)
{
    // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and fail the
    // first test.
    const auto Printable = [](char C) { return C >= First && C < First + Count; };
    const auto Size = static_cast<qsizetype>(Text.size());
    if (!std::all_of(Text.begin(), Text.end(), Printable)) {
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
    for (const char C : Text) {
        const auto I = static_cast<std::size_t>(C - First);
        if (!Known[I]) {
            const QList<quint32> One = Raw.glyphIndexesForString(QString(QLatin1Char(C)));
            const QList<QPointF> Width = Raw.advancesForGlyphIndexes(One);
            // An empty answer from the font gives glyph 0 and, below, an advance of 0.
            Glyph[I] = One.value(0);
            Advance[I] = Width.value(0).x();
            Known[I] = true;
        }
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
    return X;
}
