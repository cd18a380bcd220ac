#include "Harness.h"

#include "Appearance.h"
#include "DiscSprites.h"
#include "Scene.h"
#include "ScenePainter.h"

#include <QCheckBox>
#include <QPainter>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <memory>

namespace {

const QRgb White = Rgb(255, 255, 255);
const QRgb Red = Rgb(255, 0, 0);

QRgb ColourOf(int K) { return Plain(ToQColor(Chasers[K].Color).rgb()); }

constexpr qreal Ratios[] = {1, 1.25, 1.5, 1.75, 2};

// A box from From to To pixels on each axis, right and bottom edges excluded, covers these
// device pixels where its edges fall between device pixels; where they fall inside one, that
// pixel may or may not belong.
bool WithinBox(const QRect &Drawn, int From, int To, qreal Ratio, Qt::Orientations Axes)
{
    const auto Edges = [&](int Low, int High) {
        return qFloor(From * Ratio) <= Low && Low <= qCeil(From * Ratio) && qFloor(To * Ratio) <= High + 1
               && High + 1 <= qCeil(To * Ratio);
    };
    return !Drawn.isNull() && (!(Axes & Qt::Horizontal) || Edges(Drawn.left(), Drawn.right()))
           && (!(Axes & Qt::Vertical) || Edges(Drawn.top(), Drawn.bottom()));
}

QString Describe(const QRect &R)
{
    return QStringLiteral("device pixels %1..%2 x %3..%4").arg(R.left()).arg(R.right()).arg(R.top()).arg(R.bottom());
}

}  // namespace

class TestScenePainter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }
    void init()
    {
        ResetScene();
        Form = std::make_unique<TFAnim>();
        Form->Timer1->stop();
        ShowOverlays(*Form, false, false, false);
    }
    void cleanup() { Form.reset(); }

    void startFrameIsTheHeadWithTheDotOnItsCentre()
    {
        const QImage Frame = RenderFrame(*Form);
        const QRgb Head = Rgb(37, 18, 0);
        QCOMPARE(ColourOf(0), Head);
        // Radius 12: 24 pixels across, 266 to 289 around the centre 278, 221 to 244 around 233.
        QCOMPARE(BoundsOf(Frame, Head, Frame.rect()) | BoundsOf(Frame, Red, Frame.rect()), QRect(266, 221, 24, 24));
        QCOMPARE(At(Frame, 265, 233), White);
        QCOMPARE(At(Frame, 290, 233), White);
        QCOMPARE(At(Frame, 278, 220), White);
        QCOMPARE(At(Frame, 278, 245), White);
        // The dot covers MCP - 2 to MCP + 1 on each axis.
        QCOMPARE(BoundsOf(Frame, Red, Frame.rect()), QRect(276, 231, 4, 4));
        QCOMPARE(At(Frame, 275, 232), Head);
        QCOMPARE(At(Frame, 280, 232), Head);
        QCOMPARE(At(Frame, 277, 230), Head);
        QCOMPARE(At(Frame, 277, 235), Head);
        QCOMPARE(At(Frame, 5, 5), White);
        QCOMPARE(At(Frame, 555, 466), White);
    }

    void spreadChainHasItsSpansSegmentsAndOrder()
    {
        constexpr int Y = 200;
        for (int K = 0; K < ChaserCount; ++K) {
            Chasers[K].X = 500 - 45 * K;
            Chasers[K].Y = Y;
        }
        MCP = TPoint{530, 60};
        const QImage Frame = RenderFrame(*Form);
        for (int K = 0; K < ChaserCount; ++K) {
            const int X = Chasers[K].X;
            const int R = DiscRadius(K);
            QCOMPARE(BoundsOf(Frame, ColourOf(K), QRect(X - 14, Y - 14, 29, 29)).height(), 2 * R);
            QCOMPARE(At(Frame, X, Y - R), ColourOf(K));
            QCOMPARE(At(Frame, X, Y - R - 1), White);
            QCOMPARE(At(Frame, X, Y + R - 1), ColourOf(K));
            QCOMPARE(At(Frame, X, Y + R), White);
            if (K > 0) {
                // The segment from chaser K - 1 to chaser K has chaser K's colour.
                QCOMPARE(At(Frame, X + 22, Y), ColourOf(K));
                QCOMPARE(At(Frame, X + 22, Y - 1), White);
            }
        }
        QCOMPARE(BoundsOf(Frame, Red, Frame.rect()), QRect(528, 58, 4, 4));
    }

    void headLiesOnTopAndTheDotOnTheHead()
    {
        SetUpScene(556, 467);
        Chasers[1].X = 300;
        Chasers[1].Y = 350;
        Chasers[0].X = 306;
        Chasers[0].Y = 350;
        MCP = TPoint{306, 350};
        const QImage Frame = RenderFrame(*Form);
        QCOMPARE(At(Frame, 300, 350), ColourOf(0));
        QCOMPARE(At(Frame, 290, 350), ColourOf(1));
        QCOMPARE(At(Frame, 306, 350), Red);
    }

    void cursorModeDrawsNoDot()
    {
        Form->CBxFollowCursor->setChecked(true);
        const QImage Frame = RenderFrame(*Form);
        QVERIFY(BoundsOf(Frame, Red, Frame.rect()).isNull());
        QCOMPARE(At(Frame, 278, 233), ColourOf(0));
    }

    void chainOutsideTheSurfaceIsClipped()
    {
        Chasers[0].X = 560;
        Chasers[0].Y = 100;
        MCP = TPoint{600, 100};
        const QImage Frame = RenderFrame(*Form);
        QCOMPARE(At(Frame, 555, 100), ColourOf(0));
        QVERIFY(BoundsOf(Frame, Red, Frame.rect()).isNull());
    }

    void discsCoverTheirBoxAtEveryPixelRatio_data()
    {
        QTest::addColumn<qreal>("Ratio");
        for (const qreal Ratio : Ratios)
            QTest::newRow(qPrintable(QStringLiteral("%1 device pixels a pixel").arg(Ratio))) << Ratio;
    }
    void discsCoverTheirBoxAtEveryPixelRatio()
    {
        QFETCH(qreal, Ratio);
        TDiscSprites Discs;
        for (int K = 0; K < ChaserCount; ++K) {
            const int R = DiscRadius(K);
            const QImage Sprite = Discs.For(R, Chasers[K].Color, Ratio);
            const QRgb Ink = Plain(ToQColor(Chasers[K].Color).rgb());
            const QRect Disc = BoundsOf(Sprite, Ink, Sprite.rect());
            const int M = TDiscSprites::SpriteMargin;
            QVERIFY2(WithinBox(Disc, M, M + 2 * R, Ratio, Qt::Horizontal | Qt::Vertical), qPrintable(Describe(Disc)));
            QCOMPARE(Disc.height(), Disc.width());
            // Round: the same with the axes swapped and, where the centre lies on the device grid's
            // own symmetry, under a mirror on either axis.
            const bool Mirrors = 2 * (M + R) * Ratio == std::floor(2 * (M + R) * Ratio);
            for (int Y = Disc.top(); Y <= Disc.bottom(); ++Y)
                for (int X = Disc.left(); X <= Disc.right(); ++X) {
                    const bool Set = qAlpha(Sprite.pixel(X, Y)) != 0;
                    QCOMPARE(qAlpha(Sprite.pixel(Y, X)) != 0, Set);
                    if (Mirrors)
                        QCOMPARE(qAlpha(Sprite.pixel(Disc.left() + Disc.right() - X, Y)) != 0, Set);
                }
        }
    }

    void headAndDotAtEveryPixelRatio_data()
    {
        QTest::addColumn<qreal>("Ratio");
        QTest::addColumn<int>("Centre");
        // Four centres meet every phase of the device grid at these ratios.
        for (const qreal Ratio : Ratios)
            for (const int Centre : {100, 101, 102, 103})
                QTest::newRow(qPrintable(QStringLiteral("%1 device pixels a pixel, centre %2").arg(Ratio).arg(Centre)))
                    << Ratio << Centre;
    }
    void headAndDotAtEveryPixelRatio()
    {
        QFETCH(qreal, Ratio);
        QFETCH(int, Centre);
        for (TChaser &C : Chasers) {
            C.X = Centre;
            C.Y = Centre;
        }
        MCP = TPoint{Centre, Centre};
        const QSize Size(300, 300);
        QImage Frame(QSize(qCeil(Size.width() * Ratio), qCeil(Size.height() * Ratio)), QImage::Format_RGB32);
        Frame.setDevicePixelRatio(Ratio);
        QPainter Canvas(&Frame);
        Form->PBFramePaint(Canvas);
        Canvas.end();

        const QRect Dot = BoundsOf(Frame, Red, Frame.rect());
        QVERIFY2(WithinBox(Dot, Centre - 2, Centre + 2, Ratio, Qt::Horizontal | Qt::Vertical), qPrintable(Describe(Dot)));
        for (int Y = Dot.top(); Y <= Dot.bottom(); ++Y)
            for (int X = Dot.left(); X <= Dot.right(); ++X)
                QCOMPARE(At(Frame, X, Y), Red);

        const QRect Head = BoundsOf(Frame, ColourOf(0), Frame.rect()) | Dot;
        // The disc is drawn from one image per ratio, made for one sub-pixel place of its
        // centre; at 1.5 a centre on an even pixel falls half a device pixel from that place.
        if (Ratio == 1.5 && Centre % 2 == 0)
            QEXPECT_FAIL("", "the disc lies half a device pixel right of and below its box", Continue);
        QVERIFY2(WithinBox(Head, Centre - 12, Centre + 12, Ratio, Qt::Horizontal | Qt::Vertical),
                 qPrintable(Describe(Head)));
        if (Ratio == std::floor(Ratio)) {
            // The pixels whose centres lie inside the circle.
            const double R = 12 * Ratio, Middle = Centre * Ratio;
            for (int Y = Head.top() - 1; Y <= Head.bottom() + 1; ++Y)
                for (int X = Head.left() - 1; X <= Head.right() + 1; ++X) {
                    const double DX = X + 0.5 - Middle, DY = Y + 0.5 - Middle;
                    QCOMPARE(At(Frame, X, Y) != White, DX * DX + DY * DY < R * R);
                }
        }
    }

private:
    std::unique_ptr<TFAnim> Form;
};

QTEST_MAIN(TestScenePainter)
#include "tst_scene_painter.moc"
