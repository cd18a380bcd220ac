#include "TextLine.h"

#include "GlyphTable.h"

#include <QPainter>
#include <QRawFont>

#include <cmath>

void TTextLine::SetText(const std::string &Text, TGlyphTable &Glyphs)
{
    // The line holds its font, so an equal font engine is this one and not a new one at its address.
    if (Text == Current && Font == Glyphs.Font())
        return;
    Current = Text;
    Font = Glyphs.Font();
    Advance = Glyphs.Set(Text, Indexes, Positions);
    Part.setRawFont(Font);
    TextWidth = static_cast<int>(std::lround(Advance));
}

void TTextLine::Place(QPoint TopLeft, const QColor &Colour)
{
    At = TopLeft;
    Ink = Colour;
}

void TTextLine::Draw(QPainter &Canvas, int Ascent, const QRect &Within) const
{
    const qsizetype Count = Indexes.size();
    qsizetype First = 0, Last = Count;
    if (!Within.isNull()) {
        // Pens only grow along the line, so the glyphs that meet a span of columns are a run.
        const qreal Left = Within.left() - At.x() - InkReach, Right = Within.right() + 1 - At.x() + InkReach;
        auto EndOf = [&](qsizetype I) { return I + 1 < Count ? Positions[I + 1].x() : Advance; };
        while (First < Count && EndOf(First) <= Left)
            ++First;
        while (Last > First && Positions[Last - 1].x() >= Right)
            --Last;
    }
    if (First == Last)
        return;
    Part.setRawData(Indexes.constData() + First, Positions.constData() + First, static_cast<int>(Last - First));
    Canvas.setPen(Ink);
    Canvas.drawGlyphRun(QPointF(At.x(), At.y() + Ascent), Part);
}
