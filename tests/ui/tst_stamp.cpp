#include "Damage.h"
#include "DiscSprites.h"
#include "FrameContent.h"
#include "GlyphMasks.h"
#include "OverlayPainter.h"
#include "RasterStamp.h"
#include "Random.h"
#include "Scene.h"
#include "ScenePainter.h"
#include "TestFonts.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPicture>
#include <QTest>
#include <QtMath>

#include <cstring>
#include <vector>

namespace {

constexpr QSize Size(556, 467);

// The scene every case ticks, set up afresh for each.
TScene Scene;

// Where two frames of 32-bit opaque pixels first differ; empty when they are equal. A frame
// in ARGB32 and one in RGB32 agree where every pixel is opaque.
QString FirstDifference(const QImage &A, const QImage &B)
{
    if (A.size() != B.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(A.width()).arg(A.height()).arg(B.width()).arg(B.height());
    for (int Y = 0; Y < A.height(); ++Y) {
        const auto *RowA = reinterpret_cast<const QRgb *>(A.constScanLine(Y));
        const auto *RowB = reinterpret_cast<const QRgb *>(B.constScanLine(Y));
        if (std::memcmp(RowA, RowB, static_cast<std::size_t>(A.width()) * 4) == 0)
            continue;
        for (int X = 0; X < A.width(); ++X)
            if (RowA[X] != RowB[X])
                return QStringLiteral("device pixel %1, %2: %3 against %4")
                    .arg(X)
                    .arg(Y)
                    .arg(RowA[X], 8, 16, QLatin1Char('0'))
                    .arg(RowB[X], 8, 16, QLatin1Char('0'));
    }
    return {};
}

QImage FrameImage(qreal Ratio, QImage::Format Format)
{
    QImage Frame(QSize(qCeil(Size.width() * Ratio), qCeil(Size.height() * Ratio)), Format);
    Frame.setDevicePixelRatio(Ratio);
    Frame.fill(Qt::black);
    return Frame;
}

// A cursor the chain follows in turn to each corner the overlay lines stand in, and across them.
const TPoint Waypoints[] = {{40, 12},  {420, 10}, {540, 446}, {330, 448}, {12, 440}, {120, 318},
                            {60, 380}, {278, 233}, {10, 10}, {200, 420}, {500, 30}, {545, 455}};

TPoint CursorAt(int Tick)
{
    constexpr int TicksPerLeg = 25;
    const int Leg = Tick / TicksPerLeg, Step = Tick % TicksPerLeg;
    const TPoint From = Waypoints[Leg % std::size(Waypoints)], To = Waypoints[(Leg + 1) % std::size(Waypoints)];
    return TPoint{From.X + (To.X - From.X) * Step / TicksPerLeg, From.Y + (To.Y - From.Y) * Step / TicksPerLeg};
}

// The overlays' input for the scene as it is, the performance line changing now and then.
TOverlayInput InputAt(int Tick)
{
    TOverlayInput In;
    In.Size = Size;
    In.Target = Scene.MCP;
    In.Chain = &Scene.Chasers;
    In.LastTick = Scene.LastTick;
    In.Now = Scene.LastTick + static_cast<std::uint32_t>(Tick % 5 == 0 ? 1 : 0);
    In.Interval = 40;
    return In;
}

// Writes one glyph through the masks; false when QPainter has to draw it.
bool StampOne(TGlyphMasks &Masks, const TRasterStamp &Raster, QPainter::RenderHints Hints, quint32 Glyph,
              QPointF Position, quint32 Pixel)
{
    QList<quint32> LeftGlyphs;
    QList<QPointF> LeftPens;
    Masks.StampRun(Raster, Hints, &Glyph, &Position, 1, QPointF(0, 0), Pixel, LeftGlyphs, LeftPens);
    return LeftGlyphs.isEmpty();
}

// A frame painted into an image as the window paints its paint box: whole, or box by box,
// each a clip of its own.
void PaintFrame(QImage &Frame, const QFont &Font, const std::vector<QRect> *Boxes, bool Dot, TScenePainter &Scenery,
                const TOverlayPainter &Overlays)
{
    QPainter Canvas(&Frame);
    Canvas.setFont(Font);
    if (Boxes == nullptr) {
        Scenery.Draw(Canvas, Size, Scene.Chasers, Scene.MCP, !Dot);
        Overlays.Paint(Canvas);
        return;
    }
    for (const QRect &Box : *Boxes) {
        Canvas.setClipRect(Box);
        Scenery.Draw(Canvas, Size, Scene.Chasers, Scene.MCP, !Dot, Box);
        Overlays.Paint(Canvas, Box);
    }
}

bool Stamps(QImage &Frame, const QRect &Within = QRect())
{
    QPainter Canvas(&Frame);
    if (!Within.isNull())
        Canvas.setClipRect(Within);
    return TRasterStamp::Of(Canvas, Within).has_value();
}

}  // namespace

// The discs and glyphs written straight into a raster image against QPainter drawing them:
// every frame byte for byte the same.
class TestStamp : public QObject {
    Q_OBJECT

private slots:
    void init() { Scene = TScene{}; }

    void ratios_data()
    {
        QTest::addColumn<qreal>("Ratio");
        for (const qreal Ratio : {1.0, 1.25, 1.5, 1.75, 2.0})
            QTest::newRow(qPrintable(QStringLiteral("ratio %1").arg(Ratio))) << Ratio;
    }

    // A long run of ticks, the chain led across every overlay line and the dot jumping about,
    // each tick repainting the boxes it changed into both frames.
    void crossingRunEqualsQPainterAfterEveryTick_data() { ratios_data(); }
    void crossingRunEqualsQPainterAfterEveryTick()
    {
        QFETCH(qreal, Ratio);
        constexpr int Ticks = 1000;
        const QFont Font = TestFonts().PaintBox();
        QImage Stamped = FrameImage(Ratio, QImage::Format_RGB32);
        // QPainter draws everything itself into a format the stamps leave alone.
        QImage Drawn = FrameImage(Ratio, QImage::Format_ARGB32);
        QVERIFY(Stamps(Stamped) && Stamps(Stamped, QRect(10, 10, 50, 50)));
        QVERIFY(!Stamps(Drawn));
        Scene.Random.RandSeed(25);
        Scene.SetUpScene(Size.width(), Size.height());
        TOverlayPainter Overlays;
        TScenePainter Scenery;
        TDamage Damage;
        std::optional<TFrameContent> Content;
        TFrameContent Next;
        int Boxed = 0;
        for (int Tick = 0; Tick < Ticks; ++Tick) {
            // Red-dot mode in every fourth stretch of ticks, the chain chasing the jumping dot.
            const bool Dot = Tick / 100 % 4 == 3;
            const TPoint Cursor = CursorAt(Tick);
            QVERIFY(Scene.TickScene(!Dot, [Cursor] { return std::optional<TPoint>(Cursor); }, TRect{0, 0, Size.width(), Size.height()}));
            Overlays.Lay(InputAt(Tick), Font);
            ReadFrameContent(Size, Scene.Chasers, Scene.MCP, Dot, Overlays, Next);
            const std::vector<QRect> *Boxes = nullptr;
            if (Content) {
                Boxes = &Damage.Between(*Content, Next);
                std::swap(*Content, Next);
                Boxed += !Boxes->empty();
            } else
                Content = Next;
            PaintFrame(Stamped, Font, Boxes, Dot, Scenery, Overlays);
            PaintFrame(Drawn, Font, Boxes, Dot, Scenery, Overlays);
            const QString Difference = FirstDifference(Stamped, Drawn);
            if (!Difference.isEmpty())
                QFAIL(qPrintable(QStringLiteral("tick %1: %2").arg(Tick).arg(Difference)));
        }
        QVERIFY(Boxed > Ticks / 2);
    }

    // A repaint box's edges cut through discs and glyphs that differ from what the frame
    // showed under them: the stamps stop at the device pixels where QPainter's clip stops.
    void boxesCutWhereQPainterCuts_data() { ratios_data(); }
    void boxesCutWhereQPainterCuts()
    {
        QFETCH(qreal, Ratio);
        const QFont Font = TestFonts().PaintBox();
        QImage Stamped = FrameImage(Ratio, QImage::Format_RGB32);
        QImage Drawn = FrameImage(Ratio, QImage::Format_ARGB32);
        Scene.Random.RandSeed(3);
        Scene.SetUpScene(Size.width(), Size.height());
        TOverlayPainter Overlays;
        TScenePainter Scenery;
        TFrameContent Content;
        for (int Tick = 0; Tick < 300; ++Tick) {
            const TPoint Cursor = CursorAt(Tick);
            QVERIFY(Scene.TickScene(true, [Cursor] { return std::optional<TPoint>(Cursor); }, TRect{0, 0, Size.width(), Size.height()}));
            Overlays.Lay(InputAt(Tick), Font);
            ReadFrameContent(Size, Scene.Chasers, Scene.MCP, false, Overlays, Content);
            if (Tick % 10 == 0) {
                // Whole in white first, so that what a box leaves out shows.
                Stamped.fill(Qt::white);
                Drawn.fill(Qt::white);
            }
            // A box about the head, its edges at every offset from the discs and lines.
            const QRect Box(Scene.Chasers[0].X - 30 + Tick % 17, Scene.Chasers[0].Y - 25 + Tick % 13, 23 + Tick % 29, 19 + Tick % 31);
            const std::vector<QRect> Boxes{Box, QRect(0, Size.height() - 160 + Tick % 150, 40 + Tick % 90, 9)};
            PaintFrame(Stamped, Font, &Boxes, false, Scenery, Overlays);
            PaintFrame(Drawn, Font, &Boxes, false, Scenery, Overlays);
            const QString Difference = FirstDifference(Stamped, Drawn);
            if (!Difference.isEmpty())
                QFAIL(qPrintable(QStringLiteral("tick %1, box %2,%3 %4x%5: %6")
                                     .arg(Tick)
                                     .arg(Box.x())
                                     .arg(Box.y())
                                     .arg(Box.width())
                                     .arg(Box.height())
                                     .arg(Difference)));
        }
    }

    // The overlay font's glyphs are QPainter's whole pixels at these ratios, so the masks stamp
    // them; each stamped glyph is the one QPainter draws at that place, at places 5/64 of a
    // pixel apart across a whole pixel.
    void glyphMaskStampsWhatQPainterDraws_data()
    {
        QTest::addColumn<qreal>("Ratio");
        for (const qreal Ratio : {1.0, 1.25, 1.5, 2.0})
            QTest::newRow(qPrintable(QStringLiteral("ratio %1").arg(Ratio))) << Ratio;
    }
    void glyphMaskStampsWhatQPainterDraws()
    {
        QFETCH(qreal, Ratio);
        const QRawFont Font = QRawFont::fromFont(TestFonts().PaintBox());
        const QList<quint32> Glyphs = Font.glyphIndexesForString(QStringLiteral("Ag0x|"));
        TGlyphMasks Masks;
        Masks.Reset(Font);
        for (int Step = 0; Step < 64; Step += 5) {
            const QPointF At(20 + Step / 64.0, 30 + Step / 64.0);
            for (const quint32 Glyph : Glyphs) {
                QImage Stamped(QSize(qCeil(60 * Ratio), qCeil(60 * Ratio)), QImage::Format_RGB32);
                Stamped.setDevicePixelRatio(Ratio);
                Stamped.fill(Qt::white);
                QImage Drawn = Stamped.convertToFormat(QImage::Format_ARGB32);
                QGlyphRun Run;
                Run.setRawFont(Font);
                Run.setGlyphIndexes({Glyph});
                Run.setPositions({At});
                {
                    QPainter Canvas(&Drawn);
                    Canvas.setPen(Qt::blue);
                    Canvas.drawGlyphRun(QPointF(0, 0), Run);
                }
                QPainter Canvas(&Stamped);
                const auto Raster = TRasterStamp::Of(Canvas, QRect());
                QVERIFY(Raster.has_value());
                QVERIFY(StampOne(Masks, *Raster, Canvas.renderHints(), Glyph, At, QColor(Qt::blue).rgba()));
                Canvas.end();
                const QString Difference = FirstDifference(Stamped, Drawn);
                if (!Difference.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("glyph %1 at %2: %3").arg(Glyph).arg(At.x()).arg(Difference)));
            }
        }
    }

    // Where the stamps cannot write, QPainter draws: not into a raster image (a recording is
    // refused) or not one of 32-bit pixels; in a font
    // that is smoothed, whose glyphs are not whole pixels; through a clip of another shape.
    void fallbacksDrawWhatQPainterDraws_data()
    {
        QTest::addColumn<qreal>("Ratio");
        QTest::addColumn<int>("Case");
        for (const qreal Ratio : {1.0, 1.5, 1.75})
            for (const auto &[Case, Name] : {std::pair{0, "24-bit pixels"}, {1, "a smoothed font"}, {2, "a clip of two boxes apart"}})
                QTest::newRow(qPrintable(QStringLiteral("%1, ratio %2").arg(QLatin1String(Name)).arg(Ratio))) << Ratio << Case;
    }
    void fallbacksDrawWhatQPainterDraws()
    {
        QFETCH(qreal, Ratio);
        QFETCH(int, Case);
        QFont Font = TestFonts().PaintBox();
        if (Case == 1)
            Font.setStyleStrategy(QFont::PreferAntialias);
        Scene.Random.RandSeed(7);
        Scene.SetUpScene(Size.width(), Size.height());
        TOverlayPainter Overlays;
        TScenePainter Scenery;
        TFrameContent Content;
        for (int Tick = 0; Tick < 60; ++Tick) {
            const TPoint Cursor = CursorAt(Tick * 4 + 100);
            QVERIFY(Scene.TickScene(true, [Cursor] { return std::optional<TPoint>(Cursor); }, TRect{0, 0, Size.width(), Size.height()}));
        }
        Overlays.Lay(InputAt(1), Font);
        ReadFrameContent(Size, Scene.Chasers, Scene.MCP, false, Overlays, Content);
        // The discs and lines lie in both boxes and across the gap between them.
        const QRegion TwoBoxes = QRegion(0, 0, Size.width(), 200) + QRegion(0, 260, Size.width(), Size.height() - 260);
        const QImage Drawn = [&] {
            QImage Frame = FrameImage(Ratio, QImage::Format_ARGB32);
            QPainter Canvas(&Frame);
            Canvas.setFont(Font);
            if (Case == 2)
                Canvas.setClipRegion(TwoBoxes);
            Scenery.Draw(Canvas, Size, Scene.Chasers, Scene.MCP, true);
            Overlays.Paint(Canvas);
            return Frame;
        }();
        QImage Frame = FrameImage(Ratio, QImage::Format_RGB32);
        if (Case == 0) {
            QPicture Picture;
            QPainter Recording(&Picture);
            QVERIFY(!TRasterStamp::Of(Recording, QRect()));
            Recording.end();
            Frame = FrameImage(Ratio, QImage::Format_RGB888);
            QPainter Canvas(&Frame);
            QVERIFY(!TRasterStamp::Of(Canvas, QRect()));
            Canvas.setFont(Font);
            Scenery.Draw(Canvas, Size, Scene.Chasers, Scene.MCP, true);
            Overlays.Paint(Canvas);
        } else {
            QPainter Canvas(&Frame);
            Canvas.setFont(Font);
            if (Case == 1) {
                const QRawFont Smoothed = QRawFont::fromFont(Font);
                TGlyphMasks Masks;
                Masks.Reset(Smoothed);
                const auto Raster = TRasterStamp::Of(Canvas, QRect());
                QVERIFY(Raster.has_value());
                QVERIFY(!StampOne(Masks, *Raster, Canvas.renderHints(),
                                  Smoothed.glyphIndexesForString(QStringLiteral("A")).value(0), QPointF(20, 20),
                                  QColor(Qt::blue).rgba()));
            }
            if (Case == 2) {
                Canvas.setClipRegion(TwoBoxes);
                QVERIFY(!TRasterStamp::Of(Canvas, QRect(0, 0, Size.width(), 200)));
            }
            Scenery.Draw(Canvas, Size, Scene.Chasers, Scene.MCP, true);
            Overlays.Paint(Canvas);
        }
        QCOMPARE(FirstDifference(Frame.convertToFormat(QImage::Format_RGB32), Drawn), QString());
    }
};

QTEST_MAIN(TestStamp)
#include "tst_stamp.moc"
