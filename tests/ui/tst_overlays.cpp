#include "Harness.h"

#include "Appearance.h"
#include "DiscSprites.h"
#include "OverlayText.h"
#include "Scene.h"
#include "ScenePainter.h"
#include "TextFace.h"
#include "TextLine.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

const QRgb Blue = Rgb(0, 0, 255);
const QRgb Green = Rgb(0, 128, 0);
const QRgb Black = Rgb(0, 0, 0);
const QRgb Grey = Rgb(128, 128, 128);

// Which pixels of one colour a frame has inside Area, as a picture of its own.
QImage MaskOf(const QImage &Frame, QRgb Colour, const QRect &Area)
{
    QImage Mask(Area.size(), QImage::Format_Mono);
    Mask.fill(0);
    for (int Y = 0; Y < Area.height(); ++Y)
        for (int X = 0; X < Area.width(); ++X)
            if (At(Frame, Area.x() + X, Area.y() + Y) == Colour)
                Mask.setPixel(X, Y, 1);
    return Mask;
}

// Text drawn on its own with QPainter's plain text path, top-left at (X, Y): the reference
// that the frame's overlay must match pixel for pixel.
QImage Reference(QSize Size, const QString &Text, QRgb Colour, int X, int Y)
{
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Canvas(&Image);
    const QFont Font = PaintBoxFont();
    Canvas.setFont(Font);
    Canvas.setPen(QColor::fromRgb(Colour));
    Canvas.drawText(X, Y + QFontMetrics(Font).ascent(), Text);
    return Image;
}

int LineHeight() { return QFontMetrics(PaintBoxFont()).height(); }

}  // namespace

class TestOverlays : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutes(); }
    void init()
    {
        ResetScene();
        FakeClock::Now = 5000;
        Form = std::make_unique<TFAnim>();
        Form->Timer1->stop();
    }
    void cleanup() { Form.reset(); }

    void startFrameShowsEveryLine()
    {
        const QImage Frame = RenderFrame(*Form);
        const int H = Frame.height();
        for (int I = 0; I < ChaserCount; ++I)
            expectText(Frame, QStringLiteral("[%1] 0 x 0").arg(I), Green, 5, H - 154 + 14 * I);
        expectText(Frame, QStringLiteral("MCP: 278 x 233"), Blue, mcpLeft(Frame, "MCP: 278 x 233"), H - 22);
        expectText(Frame, QStringLiteral("FPS : 0.20 (040 ms | 5000 ms | 10 ZelgoObj)"), Grey, 5, 5);
    }

    void performanceLine_data()
    {
        QTest::addColumn<uint>("Last");
        QTest::addColumn<uint>("Now");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("elapsed 1") << 1000u << 1001u << "FPS : 24.39 (040 ms | 001 ms | 10 ZelgoObj)";
        QTest::newRow("elapsed 24") << 1000u << 1024u << "FPS : 15.63 (040 ms | 024 ms | 10 ZelgoObj)";
        QTest::newRow("elapsed 280") << 1000u << 1280u << "FPS : 3.13 (040 ms | 280 ms | 10 ZelgoObj)";
        QTest::newRow("counter past 2^31, no tick yet")
            << 0u << 0x80000064u << "FPS : 0.00 (040 ms | -2147483548 ms | 10 ZelgoObj)";
        QTest::newRow("zero sum") << 0u << 0xFFFFFFD8u << "FPS : --- (040 ms | -040 ms | 10 ZelgoObj)";
    }
    void performanceLine()
    {
        QFETCH(uint, Last);
        QFETCH(uint, Now);
        QFETCH(QString, Expected);
        LastTick = Last;
        FakeClock::Now = Now;
        const QImage Frame = RenderFrame(*Form);
        expectText(Frame, Expected, Grey, 5, 5);
        // The rest of the frame is drawn as usual, whatever the rate.
        expectText(Frame, QStringLiteral("MCP: 278 x 233"), Blue, mcpLeft(Frame, "MCP: 278 x 233"), Frame.height() - 22);
        QCOMPARE(At(Frame, 278, 233), Rgb(255, 0, 0));
    }

    void chainOnItsWayShowsSignedOffsetsInBlackAndArrivalsInGreen()
    {
        Form->CBxFollowCursor->setChecked(true);
        Form->SetCursorQuery([] { return std::optional<TPoint>(TPoint{178, 333}); });
        for (int Tick = 0; Tick < 14; ++Tick)
            Form->Timer1Timer();
        QVERIFY(Chasers[0].IsAt(MCP));
        QVERIFY(!Chasers[1].IsAt(MCP));
        const QImage Frame = RenderFrame(*Form);
        const int H = Frame.height();
        for (int I = 0; I < ChaserCount; ++I) {
            const QString Text = QString::fromStdString(ChaserText(I, MCP.X - Chasers[I].X, MCP.Y - Chasers[I].Y));
            QVERIFY2(I == 0 || Text.contains('-'), qPrintable(Text));
            expectText(Frame, Text, I == 0 ? Green : Black, 5, H - 154 + 14 * I);
        }
    }

    void mcpLineEndsEightPixelsFromTheRightEdge_data()
    {
        QTest::addColumn<int>("Width");
        QTest::newRow("design width") << 556;
        QTest::newRow("wider") << 731;
    }
    void mcpLineEndsEightPixelsFromTheRightEdge()
    {
        QFETCH(int, Width);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->resize(Width, 400);
        QTRY_COMPARE(Form->PBFrame->width(), Width);
        const QImage Frame = RenderFrame(*Form);
        const QRect Ink = BoundsOf(Frame, Blue, QRect(0, 400 - 22, Width, LineHeight()));
        QVERIFY(!Ink.isNull());
        // The text's advance ends at W - 8; its ink stops short of that by the last glyph's bearing.
        const int Bearing = QFontMetrics(PaintBoxFont()).rightBearing(QChar('3'));
        QVERIFY2(qAbs(Width - 8 - Bearing - (Ink.right() + 1)) <= 1, qPrintable(QString::number(Ink.right())));
        QVERIFY(Ink.right() < Width - 8);
        expectText(Frame, QStringLiteral("MCP: 278 x 233"), Blue, mcpLeft(Frame, "MCP: 278 x 233"), 400 - 22);
    }

    void eachItemSwitchesOnlyItsOwnOverlay_data()
    {
        QTest::addColumn<bool>("Zelgo");
        QTest::addColumn<bool>("Mcp");
        QTest::addColumn<bool>("Gtc");
        for (int Bits = 0; Bits < 8; ++Bits) {
            const bool Z = Bits & 1, M = Bits & 2, G = Bits & 4;
            QTest::newRow(qPrintable(QStringLiteral("points %1, MCP %2, performance %3")
                                         .arg(Z ? "on" : "off", M ? "on" : "off", G ? "on" : "off")))
                << Z << M << G;
        }
    }
    void eachItemSwitchesOnlyItsOwnOverlay()
    {
        QFETCH(bool, Zelgo);
        QFETCH(bool, Mcp);
        QFETCH(bool, Gtc);
        ShowOverlays(*Form, Zelgo, Mcp, Gtc);
        const QImage Frame = RenderFrame(*Form);
        QCOMPARE(!BoundsOf(Frame, Green, Frame.rect()).isNull(), Zelgo);
        QCOMPARE(!BoundsOf(Frame, Blue, Frame.rect()).isNull(), Mcp);
        QCOMPARE(!BoundsOf(Frame, Grey, Frame.rect()).isNull(), Gtc);
        if (!Zelgo && !Mcp && !Gtc) {
            QImage Scene(Frame.size(), QImage::Format_RGB32);
            QPainter Canvas(&Scene);
            TDiscSprites Discs;
            DrawScene(Canvas, Scene.size(), Chasers, MCP, false, Discs);
            Canvas.end();
            QCOMPARE(Frame, Scene);
        }
    }

    void localeChangeAtRunTimeReachesTheNextPaint_data()
    {
        QTest::addColumn<bool>("ToApplication");
        QTest::newRow("event to the window") << false;
        QTest::newRow("event to the application") << true;
    }
    void localeChangeAtRunTimeReachesTheNextPaint()
    {
        QFETCH(bool, ToApplication);
        LastTick = 1000;
        FakeClock::Now = 1001;
        expectText(RenderFrame(*Form), QStringLiteral("FPS : 24.39 (040 ms | 001 ms | 10 ZelgoObj)"), Grey, 5, 5);

        qputenv("LC_NUMERIC", "de_DE.UTF-8");
        expectText(RenderFrame(*Form), QStringLiteral("FPS : 24.39 (040 ms | 001 ms | 10 ZelgoObj)"), Grey, 5, 5);
        QEvent Change(QEvent::LocaleChange);
        if (ToApplication)
            QCoreApplication::sendEvent(qApp, &Change);
        else
            QCoreApplication::sendEvent(Form.get(), &Change);
        QCOMPARE(QString::fromStdString(Form->DecimalSeparator()), QStringLiteral(","));
        expectText(RenderFrame(*Form), QStringLiteral("FPS : 24,39 (040 ms | 001 ms | 10 ZelgoObj)"), Grey, 5, 5);
        qunsetenv("LC_NUMERIC");
    }

    void startInACommaLocaleShowsTheCommaFromTheFirstFrame()
    {
        qputenv("LC_NUMERIC", "de_DE.UTF-8");
        Form = std::make_unique<TFAnim>();
        qunsetenv("LC_NUMERIC");
        LastTick = 1000;
        FakeClock::Now = 1024;
        expectText(RenderFrame(*Form), QStringLiteral("FPS : 15,63 (040 ms | 024 ms | 10 ZelgoObj)"), Grey, 5, 5);
    }

    void linesMatchTextDrawnInPlace_data()
    {
        QTest::addColumn<qreal>("Ratio");
        QTest::newRow("one device pixel per pixel") << 1.0;
        QTest::newRow("two device pixels per pixel") << 2.0;
    }
    void linesMatchTextDrawnInPlace()
    {
        QFETCH(qreal, Ratio);
        const QFont Font = PaintBoxFont();
        TTextFace Face(Font, Ratio);
        for (const char *Text : {"[0] 0 x 0", "[7] -1234 x 56", "MCP: 278 x 233", "FPS : 24,39 (040 ms | -040 ms | 10 ZelgoObj)"}) {
            QImage InPlace(QSize(300, 30) * Ratio, QImage::Format_RGB32);
            InPlace.setDevicePixelRatio(Ratio);
            InPlace.fill(Qt::white);
            QImage Stamped = InPlace;
            QPainter Direct(&InPlace);
            Direct.setFont(Font);
            Direct.setPen(QColor(0, 128, 0));
            Direct.drawText(7, 9 + QFontMetrics(Font).ascent(), QString::fromLatin1(Text));
            Direct.end();
            QPainter Canvas(&Stamped);
            TTextLine Line;
            Line.SetText(Text, Face);
            Line.Draw(Canvas, 7, 9, QColor(0, 128, 0), Face);
            Canvas.end();
            QVERIFY2(InPlace == Stamped, Text);
        }
    }

private:
    int mcpLeft(const QImage &Frame, const char *Text) const
    {
        return Frame.width() - QFontMetrics(PaintBoxFont()).horizontalAdvance(QString::fromLatin1(Text)) - 8;
    }

    // The frame's pixels of Colour on the text's line match the text drawn alone there.
    void expectText(const QImage &Frame, const QString &Text, QRgb Colour, int X, int Y)
    {
        const QRect Line(0, Y, Frame.width(), LineHeight());
        const QImage Want = MaskOf(Reference(Frame.size(), Text, Colour, X, Y), Colour, Line);
        const QImage Got = MaskOf(Frame, Colour, Line);
        if (Got != Want) {
            Frame.save(QStringLiteral("overlay-mismatch.png"));
            const QRect Drawn = BoundsOf(Frame, Colour, Line);
            const QRect Wanted = BoundsOf(Reference(Frame.size(), Text, Colour, X, Y), Colour, Line);
            QFAIL(qPrintable(QStringLiteral("\"%1\" is not drawn at (%2, %3): ink at %4,%5 %6x%7, expected %8,%9 %10x%11")
                                 .arg(Text).arg(X).arg(Y)
                                 .arg(Drawn.x()).arg(Drawn.y()).arg(Drawn.width()).arg(Drawn.height())
                                 .arg(Wanted.x()).arg(Wanted.y()).arg(Wanted.width()).arg(Wanted.height())));
        }
    }

    FakeClock Clock;
    std::unique_ptr<TFAnim> Form;
};

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
