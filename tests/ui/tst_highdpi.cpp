/*
 * Renders the window at two device pixels per logical pixel and checks that its layout stays put
 * while the drawn frame doubles. Each test gets a fresh window whose timer is stopped, so no tick
 * moves the scene before the grab. Window sizes and scene points are logical; positions in a
 * grabbed frame are device pixels, twice as large.
 */
#include "Harness.h"

#include "Appearance.h"
#include "Scene.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <memory>

// Run with QT_SCALE_FACTOR=2: the window works in logical pixels and draws at device pixels.
class TestHighDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt reads the factor while QApplication is constructed, before this slot runs, so it has
        // to be in the environment at launch.
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    }
    void init()
    {
        Form = std::make_unique<TFAnim>(TestFonts());
        Form->Timer1->stop();
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    }
    void cleanup() { Form.reset(); }

    void sceneIsTwiceTheDeviceSizeInTheSameLogicalPlaces()
    {
        QCOMPARE(Form->size(), QSize(556, 467));
        QCOMPARE(Form->Scene().MCP, (TPoint{278, 233}));
        const QImage Frame = Form->PBFrame->grab().toImage();
        QCOMPARE(Frame.devicePixelRatio(), 2.0);
        QCOMPARE(Frame.size(), QSize(1112, 934));
        // The head has radius 12, so its box starts at 2 * (278 - 12) = 532 and 2 * (233 - 12) =
        // 442 and is 2 * 24 = 48 wide.
        QCOMPARE(BoundsOf(Frame, Rgb(37, 18, 0), Frame.rect()) | BoundsOf(Frame, Rgb(255, 0, 0), Frame.rect()),
                 QRect(532, 442, 48, 48));
        QCOMPARE(BoundsOf(Frame, Rgb(255, 0, 0), Frame.rect()), QRect(552, 462, 8, 8));
    }

    void overlayTextsReadAsAtScaleOne()
    {
        FakeClock::Drive(*Form);
        Form->Scene().LastTick = 1000;
        FakeClock::Now = 1001;
        const QImage Frame = Form->PBFrame->grab().toImage();
        const QFont Font = TestFonts().PaintBox();
        const int W = 556, H = 467;
        const QString Mcp = QStringLiteral("MCP: 278 x 233");
        expectText(Frame, Mcp, Rgb(0, 0, 255), W - QFontMetrics(Font).horizontalAdvance(Mcp) - 8, H - 22);
        // One elapsed millisecond plus the interval of 40 gives 1000 / 41 = 24.39.
        expectText(Frame, QStringLiteral("FPS : 24.39 (040 ms | 001 ms | 10 ZelgoObj)"), Rgb(128, 128, 128), 5, 5);
        expectText(Frame, QStringLiteral("[9] 0 x 0"), Rgb(0, 128, 0), 5, H - 28);
    }

private:
    // The frame's pixels of one colour on a text's line are those of the text drawn alone there.
    void expectText(const QImage &Frame, const QString &Text, QRgb Colour, int X, int Y)
    {
        QImage Alone(Frame.size(), QImage::Format_RGB32);
        Alone.setDevicePixelRatio(2);
        Alone.fill(Qt::white);
        QPainter Canvas(&Alone);
        Canvas.setFont(TestFonts().PaintBox());
        Canvas.setPen(QColor::fromRgb(Colour));
        Canvas.drawText(X, Y + QFontMetrics(TestFonts().PaintBox()).ascent(), Text);
        Canvas.end();
        // Y and the font height are logical, so both are doubled to select rows of the frame.
        const QRect Line(0, 2 * Y, Frame.width(), 2 * QFontMetrics(TestFonts().PaintBox()).height());
        for (int Row = Line.top(); Row <= Line.bottom(); ++Row)
            for (int Col = 0; Col < Frame.width(); ++Col)
                if ((At(Frame, Col, Row) == Colour) != (At(Alone, Col, Row) == Colour))
                    QFAIL(qPrintable(QStringLiteral("\"%1\" differs at device pixel %2, %3").arg(Text).arg(Col).arg(Row)));
    }

    std::unique_ptr<TFAnim> Form;
};

QTEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
