#include "GlyphTable.h"

#include <QString>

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
    bool Table = true;
    for (const char C : Text)
        Table = Table && Printable(C);
    Glyphs.resize(static_cast<qsizetype>(Text.size()));
    if (Table)
        for (qsizetype I = 0; I < Glyphs.size(); ++I)
            Glyphs[I] = Glyph[static_cast<std::size_t>(Text[static_cast<std::size_t>(I)] - First)];
    else
        Glyphs = Raw.glyphIndexesForString(QString::fromStdString(Text));
    QList<QPointF> Advances;
    if (!Table)
        Advances = Raw.advancesForGlyphIndexes(Glyphs);
    Pens.resize(Glyphs.size());
    qreal X = 0;
    for (qsizetype I = 0; I < Glyphs.size(); ++I) {
        Pens[I] = QPointF(X, 0);
        X += Table ? Advance[static_cast<std::size_t>(Text[static_cast<std::size_t>(I)] - First)] : Advances[I].x();
    }
    return X;
}
