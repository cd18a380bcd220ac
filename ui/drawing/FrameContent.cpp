/*
 * Copies the scene's state and the glyphs, edges and colour of each visible overlay line into a
 * reused record that can be compared with another frame's; the overlays must be laid out first.
 */
#include "FrameContent.h"

void ReadFrameContent(QSize Size, const std::array<TChaser, ChaserCount> &Chain, TPoint Target, bool Dot,
                      const TOverlayPainter &Overlays, TFrameContent &Into)
{
    Into.Size = Size;
    Into.Chain = Chain;
    Into.Dot = Dot;
    Into.Target = Target;
    const auto Visible = Overlays.Visible();
    Into.Lines.resize(Visible.size());
    for (std::size_t I = 0; I < Visible.size(); ++I) {
        TLineContent &Line = Into.Lines[I];
        const TTextLine &From = *Visible[I];
        // Set before the skip below, which compares only revision and box and so would let a new
        // colour go unnoticed.
        Line.Colour = From.Colour().rgba();
        const QRect Box = Overlays.InkBoxOf(From);
        // Most lines show what they showed the frame before the last, which Into still holds.
        if (Line.Revision == From.Revision() && Line.Box == Box)
            continue;
        Line.Revision = From.Revision();
        Line.Box = Box;
        // Into the capacity they have.
        const QList<quint32> &Glyphs = From.Glyphs();
        const QList<QPointF> &Pens = From.Pens();
        Line.Glyphs.assign(Glyphs.begin(), Glyphs.end());
        // One edge more than there are pens: with Left 10, pens at 0 and 7 and an end of 14, the
        // edges are 10, 17 and 24.
        Line.Edges.resize(static_cast<std::size_t>(Pens.size()) + 1);
        const qreal Left = From.TopLeft().x();
        for (qsizetype G = 0; G < Pens.size(); ++G)
            Line.Edges[static_cast<std::size_t>(G)] = Left + Pens[G].x();
        Line.Edges.back() = Left + From.End();
    }
}
