#include "TextLine.h"

#include <QPainter>
#include <QRawFont>

#include <cmath>

void TTextLine::SetText(const std::string &Text, const QRawFont &Font)
{
    // The run holds its font, so an equal font engine is this one and not a new one at its address.
    if (Text == Current && Run.rawFont() == Font)
        return;
    Current = Text;
    const QList<quint32> Glyphs = Font.glyphIndexesForString(QString::fromStdString(Text));
    const QList<QPointF> Advances = Font.advancesForGlyphIndexes(Glyphs);
    QList<QPointF> Pens(Glyphs.size());
    qreal X = 0;
    for (qsizetype I = 0; I < Glyphs.size(); ++I) {
        Pens[I] = QPointF(X, 0);
        X += Advances[I].x();
    }
    Run.setRawFont(Font);
    Run.setGlyphIndexes(Glyphs);
    Run.setPositions(Pens);
    TextWidth = static_cast<int>(std::lround(X));
}

void TTextLine::Place(QPoint TopLeft, const QColor &Colour)
{
    At = TopLeft;
    Ink = Colour;
}

void TTextLine::Draw(QPainter &Canvas, int Ascent) const
{
    Canvas.setPen(Ink);
    Canvas.drawGlyphRun(QPointF(At.x(), At.y() + Ascent), Run);
}
