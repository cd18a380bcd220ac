#include "Harness.h"

#include "Appearance.h"
#include "DiscSprites.h"
#include "Scene.h"
#include "ScenePainter.h"

#include <QCheckBox>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

const QRgb White = Rgb(255, 255, 255);
const QRgb Red = Rgb(255, 0, 0);

QRgb ColourOf(int K) { return Plain(ToQColor(Chasers[K].Color).rgb()); }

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
        QTest::newRow("one device pixel per pixel") << 1.0;
        QTest::newRow("two device pixels per pixel") << 2.0;
        QTest::newRow("one and a half") << 1.5;
    }
    void discsCoverTheirBoxAtEveryPixelRatio()
    {
        QFETCH(qreal, Ratio);
        TDiscSprites Discs;
        for (int K = 0; K < ChaserCount; ++K) {
            const int R = DiscRadius(K);
            const QImage Sprite = Discs.For(R, Chasers[K].Color, Ratio);
            const QRgb Ink = Plain(ToQColor(Chasers[K].Color).rgb());
            // The box's edges fall between pixels at these ratios; the disc fills it edge to edge.
            if (Ratio == std::floor(Ratio)) {
                const int From = qRound(TDiscSprites::SpriteMargin * Ratio);
                const int Across = qRound(2 * R * Ratio);
                QCOMPARE(BoundsOf(Sprite, Ink, Sprite.rect()), QRect(From, From, Across, Across));
            }
            // Round: the same under a mirror on either axis and a swap of the axes.
            for (int Y = 0; Y < Sprite.height(); ++Y)
                for (int X = 0; X < Sprite.width(); ++X) {
                    const bool Set = qAlpha(Sprite.pixel(X, Y)) != 0;
                    QCOMPARE(qAlpha(Sprite.pixel(Sprite.width() - 1 - X, Y)) != 0, Set);
                    QCOMPARE(qAlpha(Sprite.pixel(Y, X)) != 0, Set);
                }
        }
    }

private:
    std::unique_ptr<TFAnim> Form;
};

QTEST_MAIN(TestScenePainter)
#include "tst_scene_painter.moc"
