#include "TextLine.h"

#include "GlyphTable.h"

#include <QRawFont>

#include <cmath>

void TTextLine::SetText(const std::string &Text, TGlyphTable &Glyphs, std::uint64_t &Revisions)
{
    // The line holds its font, so an equal font engine is this one and not a new one at its address.
    if (Text == Current && Font == Glyphs.Font())
        return;
    Current = Text;
    Font = Glyphs.Font();
    Advance = Glyphs.Set(Text, Indexes, Positions);
    TextWidth = static_cast<int>(std::lround(Advance));
    Made = ++Revisions;
}

void TTextLine::Place(QPoint TopLeft, const QColor &Colour)
{
    At = TopLeft;
    Ink = Colour;
}

TTextLine::TSpan TTextLine::GlyphsMeeting(const QRect &Within) const
{
    const qsizetype Count = Indexes.size();
    TSpan Span{0, Count};
    if (Within.isNull())
        return Span;
    // Pens only grow along the line, so the glyphs that meet a span of columns are a run.
    const qreal Left = Within.left() - At.x() - InkReach, Right = Within.right() + 1 - At.x() + InkReach;
    auto EndOf = [&](qsizetype I) { return I + 1 < Count ? Positions[I + 1].x() : Advance; };
    while (Span.First < Count && EndOf(Span.First) <= Left)
        ++Span.First;
    while (Span.Last > Span.First && Positions[Span.Last - 1].x() >= Right)
        --Span.Last;
    return Span;
}
