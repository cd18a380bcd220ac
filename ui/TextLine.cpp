#include "TextLine.h"

#include "GlyphTable.h"

#include <QPainter>
#include <QRawFont>

#include <cmath>

void TTextLine::SetText(const std::string &Text, TGlyphTable &Glyphs)
{
    // The run holds its font, so an equal font engine is this one and not a new one at its address.
    if (Text == Current && Run.rawFont() == Glyphs.Font())
        return;
    Current = Text;
    QList<quint32> Indexes;
    QList<QPointF> Pens;
    const qreal Width = Glyphs.Set(Text, Indexes, Pens);
    Run.setRawFont(Glyphs.Font());
    Run.setGlyphIndexes(Indexes);
    Run.setPositions(Pens);
    TextWidth = static_cast<int>(std::lround(Width));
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
