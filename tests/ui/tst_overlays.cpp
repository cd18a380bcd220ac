/*
 * Checks the text lines laid over the scene by comparing rendered frames with the same strings
 * drawn directly through QPainter. Most tests set the scene, the fake clock or the locale on a
 * window made afresh by init, render a frame and hand it to expectText, which compares one colour
 * on one line. Others call the paint handler or the overlay painter directly, so that they can
 * choose the pixel ratio, the surface size and the input. The clock value and LC_NUMERIC are
 * shared by the whole process, so tests set them before the step that reads them.
 */
#include "Harness.h"

#include "Appearance.h"
#include "DiscSprites.h"
#include "OverlayPainter.h"
#include "OverlayText.h"
#include "Scene.h"
#include "ScenePainter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QtMath>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each kind of line has its own colour, which lets a mask pick it out: blue for the MCP line, grey
// for the performance line, green for a chaser at the target and black for one still away from it.
const QRgb Blue = Rgb(0, 0, 255);
const QRgb Green = Rgb(0, 128, 0);
const QRgb Black = Rgb(0, 0, 0);
const QRgb Grey = Rgb(128, 128, 128);

// Which pixels of one colour a frame has inside Area, as a picture of its own.
QImage MaskOf(const QImage &Frame, QRgb Colour, const QRect &Area)
{
    // A new QImage has undefined contents, so the mask is cleared before the matching pixels are
    // set. A blended edge pixel differs from Colour and stays 0.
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
    const QFont Font = TestFonts().PaintBox();
    Canvas.setFont(Font);
    Canvas.setPen(QColor::fromRgb(Colour));
    // drawText takes the baseline, so the ascent is added to turn the top edge Y into one.
    Canvas.drawText(X, Y + QFontMetrics(Font).ascent(), Text);
    return Image;
}

int LineHeight() { return QFontMetrics(TestFonts().PaintBox()).height(); }

// Device pixels a pixel: whole, and the fractional ratios that screens are commonly scaled by.
constexpr qreal Ratios[] = {1, 1.25, 1.5, 1.75, 2};

}  // namespace

class TestOverlays : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The clock keeps its value between tests, so it is set again here, before the window
        // exists. The timer is stopped below so that the chain moves only when a test calls
        // Timer1Timer itself.
        FakeClock::Now = 5000;
        Form = std::make_unique<TFAnim>(TestFonts());
        FakeClock::Drive(*Form);
        Form->Timer1->stop();
    }
    void cleanup() { Form.reset(); }

    void startFrameShowsEveryLine()
    {
        const QImage Frame = RenderFrame(*Form);
        const int H = Frame.height();
        // The chaser lines are 14 pixels apart and count down from H - 154, which puts the last
        // one, number 9, at H - 28. All offsets are zero because the chain starts on the target,
        // hence green.
        for (int I = 0; I < ChaserCount; ++I)
            expectText(Frame, QStringLiteral("[%1] 0 x 0").arg(I), Green, 5, H - 154 + 14 * I);
        expectText(Frame, QStringLiteral("MCP: 278 x 233"), Blue, mcpLeft(Frame, "MCP: 278 x 233"), H - 22);
        // With the clock at 5000 the elapsed time is 5000 ms, so the rate is 1000 / (5000 + 40) =
        // 0.198, shown as 0.20.
        expectText(Frame, QStringLiteral("FPS : 0.20 (040 ms | 5000 ms | 10 ZelgoObj)"), Grey, 5, 5);
    }

    // The rate is 1000 / (elapsed + 40). Two rows are exact ties at the third decimal and must
    // round up: 1000 / 64 = 15.625 gives 15.63 and 1000 / 320 = 3.125 gives 3.13. Formatting that
    // rounds ties to even would give 15.62 and 3.12.
    void performanceLine_data()
    {
        QTest::addColumn<uint>("Last");
        QTest::addColumn<uint>("Now");
        QTest::addColumn<QString>("Expected");
        QTest::newRow("elapsed 1") << 1000u << 1001u << "FPS : 24.39 (040 ms | 001 ms | 10 ZelgoObj)";
        QTest::newRow("elapsed 24") << 1000u << 1024u << "FPS : 15.63 (040 ms | 024 ms | 10 ZelgoObj)";
        QTest::newRow("elapsed 280") << 1000u << 1280u << "FPS : 3.13 (040 ms | 280 ms | 10 ZelgoObj)";
        // The difference is shown as a signed 32-bit number: 0x80000064 is 2147483748, and less
        // 2^32 that is -2147483548. The tiny rate must appear as 0.00 without a minus sign.
        QTest::newRow("counter past 2^31, no tick yet")
            << 0u << 0x80000064u << "FPS : 0.00 (040 ms | -2147483548 ms | 10 ZelgoObj)";
        // 0xFFFFFFD8 reads as -40, so elapsed plus interval is zero and dashes replace the
        // quotient. The minus sign comes on top of the three padded digits.
        QTest::newRow("zero sum") << 0u << 0xFFFFFFD8u << "FPS : --- (040 ms | -040 ms | 10 ZelgoObj)";
    }
    void performanceLine()
    {
        QFETCH(uint, Last);
        QFETCH(uint, Now);
        QFETCH(QString, Expected);
        Form->Scene().LastTick = Last;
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
        // The cursor is 100 pixels left of and 100 below the start point (278, 233). A chaser
        // still on its way lies to the right of the target, so MCP.X - X is negative and its line
        // has a minus sign.
        Form->SetCursorQuery([] { return std::optional<TPoint>(TPoint{178, 333}); });
        // The ticks are run by hand to reach a mixed state: chaser 0 has arrived and chaser 1 has
        // not. The two checks below hold that state fast; without it the loop could not show both
        // colours.
        for (int Tick = 0; Tick < 14; ++Tick)
            Form->Timer1Timer();
        const TPoint MCP = Form->Scene().MCP;
        const auto &Chasers = Form->Scene().Chasers;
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
        // A resize may reach the paint box only after events are processed, so this waits for the
        // new width before rendering.
        QTRY_COMPARE(Form->PBFrame->width(), Width);
        const QImage Frame = RenderFrame(*Form);
        const QRect Ink = BoundsOf(Frame, Blue, QRect(0, 400 - 22, Width, LineHeight()));
        QVERIFY(!Ink.isNull());
        // The text's advance ends at W - 8; its ink stops short of that by the last glyph's bearing.
        const int Bearing = QFontMetrics(TestFonts().PaintBox()).rightBearing(QChar('3'));
        // QRect::right() is the last column inside the box, so one is added to get the edge where
        // the ink ends. At width 556 the advance ends at 548, and the ink edge may be one pixel
        // off 548 minus the bearing.
        QVERIFY2(qAbs(Width - 8 - Bearing - (Ink.right() + 1)) <= 1, qPrintable(QString::number(Ink.right())));
        QVERIFY(Ink.right() < Width - 8);
        expectText(Frame, QStringLiteral("MCP: 278 x 233"), Blue, mcpLeft(Frame, "MCP: 278 x 233"), 400 - 22);
    }

    void eachItemSwitchesOnlyItsOwnOverlay_data()
    {
        QTest::addColumn<bool>("Zelgo");
        QTest::addColumn<bool>("Mcp");
        QTest::addColumn<bool>("Gtc");
        // Counting from 0 to 7 and reading one bit for each switch gives all eight combinations;
        // 5, for instance, is points on, MCP off, performance on.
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
        // The chain is still at its start, on the target, so every chaser line is green and the
        // presence of green alone tells whether the points overlay was drawn.
        QCOMPARE(!BoundsOf(Frame, Green, Frame.rect()).isNull(), Zelgo);
        QCOMPARE(!BoundsOf(Frame, Blue, Frame.rect()).isNull(), Mcp);
        QCOMPARE(!BoundsOf(Frame, Grey, Frame.rect()).isNull(), Gtc);
        // With everything switched off the frame must equal the bare scene in every pixel, which
        // also catches ink in colours the three checks above do not look for. The last argument of
        // Draw is false because the window is not following the cursor, so the dot is expected.
        if (!Zelgo && !Mcp && !Gtc) {
            QImage Scene(Frame.size(), QImage::Format_RGB32);
            QPainter Canvas(&Scene);
            TScenePainter Scenery;
            Scenery.Draw(Canvas, Scene.size(), Form->Scene().Chasers, Form->Scene().MCP, false);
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
        Form->Scene().LastTick = 1000;
        FakeClock::Now = 1001;
        expectText(RenderFrame(*Form), QStringLiteral("FPS : 24.39 (040 ms | 001 ms | 10 ZelgoObj)"), Grey, 5, 5);

        qputenv("LC_NUMERIC", "de_DE.UTF-8");
        // Changing the environment alone must not alter the text: the window keeps its separator
        // until a LocaleChange event arrives, whether sent to it or to the application.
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
        // The window made by init was built before the variable was set, so a new one is needed,
        // and it has to be connected to the fake clock again.
        Form = std::make_unique<TFAnim>(TestFonts());
        FakeClock::Drive(*Form);
        // The variable is removed before the first render, so the comma in the frame can only come
        // from what the window read while it was constructed.
        qunsetenv("LC_NUMERIC");
        Form->Scene().LastTick = 1000;
        FakeClock::Now = 1024;
        expectText(RenderFrame(*Form), QStringLiteral("FPS : 15,63 (040 ms | 024 ms | 10 ZelgoObj)"), Grey, 5, 5);
    }

    void framesMatchQtsOwnTextAtEveryPixelRatio_data()
    {
        QTest::addColumn<qreal>("Ratio");
        QTest::addColumn<bool>("OnItsWay");
        for (const qreal Ratio : Ratios)
            for (const bool OnItsWay : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 device pixels a pixel, %2")
                                             .arg(Ratio)
                                             .arg(OnItsWay ? "chain on its way, comma" : "start")))
                    << Ratio << OnItsWay;
    }
    void framesMatchQtsOwnTextAtEveryPixelRatio()
    {
        QFETCH(qreal, Ratio);
        QFETCH(bool, OnItsWay);
        const std::string_view Separator = OnItsWay ? "," : ".";
        if (OnItsWay) {
            Form->CBxFollowCursor->setChecked(true);
            Form->SetCursorQuery([] { return std::optional<TPoint>(TPoint{178, 333}); });
            for (int Tick = 0; Tick < 14; ++Tick)
                Form->Timer1Timer();
            // The variable must be in place before the event is sent. sendEvent returns after the
            // handlers have run, so it can be removed straight afterwards.
            qputenv("LC_NUMERIC", "de_DE.UTF-8");
            QEvent Change(QEvent::LocaleChange);
            QCoreApplication::sendEvent(Form.get(), &Change);
            qunsetenv("LC_NUMERIC");
        }
        Form->Scene().LastTick = 1000;
        FakeClock::Now = 1024;
        const QSize Size = Form->PBFrame->size();
        // Rounding up keeps room for a partly covered last row: 467 * 1.25 = 583.75 becomes 584.
        const QSize Device(qCeil(Size.width() * Ratio), qCeil(Size.height() * Ratio));

        QImage Frame(Device, QImage::Format_RGB32);
        Frame.setDevicePixelRatio(Ratio);
        QPainter Canvas(&Frame);
        // A painter on a plain image does not take over the widget's font, so it is set here.
        // Calling the paint handler directly allows ratios that the current screen does not have.
        Canvas.setFont(Form->PBFrame->font());
        Form->PBFramePaint(Canvas);
        Canvas.end();

        // The same scene with every line drawn by QPainter::drawText where it belongs.
        QImage Want(Device, QImage::Format_RGB32);
        Want.setDevicePixelRatio(Ratio);
        QPainter Direct(&Want);
        TScenePainter Scenery;
        const TPoint MCP = Form->Scene().MCP;
        const auto &Chasers = Form->Scene().Chasers;
        // OnItsWay also means that the window follows the cursor, in which case the scene has no
        // dot.
        Scenery.Draw(Direct, Size, Chasers, MCP, OnItsWay);
        const QFont Font = TestFonts().PaintBox();
        Direct.setFont(Font);
        const int Ascent = QFontMetrics(Font).ascent();
        const auto Text = [&](const std::string &Line, QRgb Colour, int X, int Y) {
            Direct.setPen(QColor::fromRgb(Colour));
            Direct.drawText(X, Y + Ascent, QString::fromStdString(Line));
        };
        const std::string Mcp = MCPText(MCP);
        Text(Mcp, Blue, Size.width() - QFontMetrics(Font).horizontalAdvance(QString::fromStdString(Mcp)) - 8,
             Size.height() - 22);
        for (int I = 0; I < ChaserCount; ++I)
            Text(ChaserText(I, MCP.X - Chasers[I].X, MCP.Y - Chasers[I].Y), Chasers[I].IsAt(MCP) ? Green : Black, 5,
                 Size.height() - 154 + 14 * I);
        Text(PerformanceText(MeasurePerformance(1024, 1000, 40), ChaserCount, Separator), Grey, 5, 5);
        Direct.end();

        // All pixels are compared, not just one colour, so blended glyph edges and the scene under
        // the text must agree too. QImage::pixel counts device pixels whatever ratio the image
        // carries.
        int Differing = 0;
        for (int Y = 0; Y < Device.height(); ++Y)
            for (int X = 0; X < Device.width(); ++X)
                Differing += Frame.pixel(X, Y) != Want.pixel(X, Y);
        if (Differing != 0)
            Frame.save(QStringLiteral("overlay-mismatch.png"));
        QCOMPARE(Differing, 0);
    }

    void eachLinesInkLiesInItsTextBox_data()
    {
        QTest::addColumn<qreal>("Ratio");
        for (const qreal Ratio : Ratios)
            QTest::newRow(qPrintable(QStringLiteral("%1 device pixels a pixel").arg(Ratio))) << Ratio;
    }
    void eachLinesInkLiesInItsTextBox()
    {
        // Every glyph the lines use, in lines that reach the surface's edges.
        QFETCH(qreal, Ratio);
        const QSize Size(330, 160);
        std::array<TChaser, ChaserCount> Chain = Form->Scene().Chasers;
        // Large values of both signs make the lines long. X runs from -1234567890 to -123456789
        // and Y from 98765 down to -1234, all within int.
        for (int I = 0; I < ChaserCount; ++I) {
            Chain[I].X = -1234567890 + 123456789 * I;
            Chain[I].Y = 98765 - 11111 * I;
        }
        TOverlayInput In;
        In.Size = Size;
        In.Target = TPoint{-2147483647, 2147483647};
        In.Chain = &Chain;
        In.Now = 1024;
        In.LastTick = 1000;
        In.Interval = 40;
        In.DecimalSeparator = ",";
        const QSize Device(qCeil(Size.width() * Ratio), qCeil(Size.height() * Ratio));
        QImage Frame(Device, QImage::Format_RGB32);
        Frame.setDevicePixelRatio(Ratio);
        Frame.fill(Qt::white);
        QPainter Canvas(&Frame);
        Canvas.setFont(TestFonts().PaintBox());
        TOverlayPainter Overlays;
        Overlays.Lay(In, Canvas.font());
        Overlays.Paint(Canvas);
        Canvas.end();
        // Lay comes before Paint, and the laid lines stay available for inspection afterwards. Ten
        // chaser lines plus the MCP and performance lines make twelve.
        QCOMPARE(Overlays.Visible().size(), std::size_t{ChaserCount + 2});
        // The lines' texts in drawing order.
        std::vector<std::string> Texts{MCPText(In.Target)};
        // The offsets are taken in 64 bits because one of them leaves the int range: for chaser 9
        // it is 2147483647 + 1234 = 2147484881.
        for (int I = 0; I < ChaserCount; ++I)
            Texts.push_back(ChaserText(I, std::int64_t{In.Target.X} - Chain[I].X, std::int64_t{In.Target.Y} - Chain[I].Y));
        Texts.push_back(PerformanceText(MeasurePerformance(In.Now, In.LastTick, In.Interval), ChaserCount,
                                        In.DecimalSeparator));
        QRegion Boxes;
        for (std::size_t I = 0; I < Texts.size(); ++I) {
            const QRect Box = Overlays.BoxOf(*Overlays.Visible()[I]);
            QCOMPARE(Box.height(), LineHeight());
            QCOMPARE(Box.width(), QFontMetrics(TestFonts().PaintBox()).horizontalAdvance(QString::fromStdString(Texts[I])));
            // A logical box may end inside a device pixel, so it is rounded outwards: a left edge
            // at 5 becomes 6.25 at ratio 1.25 and the region starts at 6. Ink in such a shared
            // pixel still counts as inside.
            Boxes += QRectF(QPointF(Box.topLeft()) * Ratio, QSizeF(Box.size()) * Ratio).toAlignedRect();
        }
        for (int Y = 0; Y < Device.height(); ++Y)
            for (int X = 0; X < Device.width(); ++X)
                if (Frame.pixel(X, Y) != qRgb(255, 255, 255) && !Boxes.contains(QPoint(X, Y)))
                    QFAIL(qPrintable(QStringLiteral("ink outside the text boxes at device pixel %1, %2").arg(X).arg(Y)));
    }

    // A line is set again only when what it shows changed, from a table of the printable
    // characters or, for any other, by the font itself: either way as drawText sets it.
    void linesSetAgainAsTheirInputChangesMatchDrawText_data()
    {
        QTest::addColumn<QString>("Separator");
        QTest::newRow("comma") << QStringLiteral(",");
        // This separator is not among the printable ASCII characters and takes two bytes in UTF-8,
        // so it exercises the path where the font itself sets the line.
        QTest::newRow("Arabic decimal separator") << QStringLiteral("\u066B");
    }
    void linesSetAgainAsTheirInputChangesMatchDrawText()
    {
        QFETCH(QString, Separator);
        // The paints below hold string views into this string, so it has to outlive them.
        const std::string Sep = Separator.toStdString();
        std::array<TChaser, ChaserCount> Chain = Form->Scene().Chasers;
        TOverlayInput In;
        In.Size = QSize(330, 200);
        In.Chain = &Chain;
        In.Interval = 40;
        In.LastTick = 1000;
        // One painter serves all three paints. A new one for each would have no earlier lines to
        // keep or replace, and a stale line could not show up.
        TOverlayPainter Overlays;
        // The second paint changes some inputs and keeps others, the third goes back.
        const struct {
            TPoint Target;
            int Shift;
            std::uint32_t Now;
            std::string_view Separator;
        } Paints[] = {{{10, 20}, 0, 1024, "."}, {{10, 21}, 7, 1024, Sep}, {{10, 20}, 0, 1025, Sep}};
        // In the second paint the clock stays at 1024 while the separator changes, so the
        // performance line must be set again for that alone. In the third the separator stays and
        // the time moves to 25 ms, giving 1000 / 65 = 15.38.
        for (const auto &P : Paints) {
            In.Target = P.Target;
            // Chasers 0 to 4 move with the shift and the others keep their X. Chaser 2 goes from X
            // 0 to 14 and back, so its X offset from target 10 reads 10, then -4, then 10.
            for (int I = 0; I < ChaserCount; ++I)
                Chain[I].X = I < 5 ? P.Shift * I : 3 * I;
            In.Now = P.Now;
            In.DecimalSeparator = P.Separator;
            QImage Frame(In.Size, QImage::Format_RGB32);
            Frame.fill(Qt::white);
            QPainter Canvas(&Frame);
            Canvas.setFont(TestFonts().PaintBox());
            Overlays.Lay(In, Canvas.font());
        Overlays.Paint(Canvas);
            Canvas.end();
            const int H = In.Size.height();
            // Each line is expected in black because the chasers keep the Y they started with, far
            // from the targets at 20 and 21, so none of them has arrived.
            for (int I = 0; I < ChaserCount; ++I)
                expectText(Frame, QString::fromStdString(ChaserText(I, In.Target.X - Chain[I].X, In.Target.Y - Chain[I].Y)),
                           Black, 5, H - 154 + 14 * I);
            expectText(Frame, QString::fromStdString(PerformanceText(MeasurePerformance(In.Now, In.LastTick, 40),
                                                                     ChaserCount, P.Separator)),
                       Grey, 5, 5);
            const QString Mcp = QString::fromStdString(MCPText(In.Target));
            expectText(Frame, Mcp, Blue, In.Size.width() - QFontMetrics(TestFonts().PaintBox()).horizontalAdvance(Mcp) - 8, H - 22);
        }
    }

private:
    int mcpLeft(const QImage &Frame, const char *Text) const
    {
        // Frame.width() is in device pixels while the advance is logical, so this holds only for
        // frames at ratio 1.
        return Frame.width() - QFontMetrics(TestFonts().PaintBox()).horizontalAdvance(QString::fromLatin1(Text)) - 8;
    }

    // The frame's pixels of Colour on the text's line match the text drawn alone there.
    void expectText(const QImage &Frame, const QString &Text, QRgb Colour, int X, int Y)
    {
        // The strip spans the full width, so stray ink of this colour anywhere beside the text
        // fails as well. Another text of the same colour must therefore not reach into these rows.
        const QRect Line(0, Y, Frame.width(), LineHeight());
        const QImage Want = MaskOf(Reference(Frame.size(), Text, Colour, X, Y), Colour, Line);
        const QImage Got = MaskOf(Frame, Colour, Line);
        if (Got != Want) {
            // The frame is saved before QFAIL, which returns from this helper only: the calling
            // test is marked as failed but carries on with its next statement, and a later
            // mismatch overwrites the picture.
            Frame.save(QStringLiteral("overlay-mismatch.png"));
            const QRect Drawn = BoundsOf(Frame, Colour, Line);
            const QRect Wanted = BoundsOf(Reference(Frame.size(), Text, Colour, X, Y), Colour, Line);
            QFAIL(qPrintable(QStringLiteral("\"%1\" is not drawn at (%2, %3): ink at %4,%5 %6x%7, expected %8,%9 %10x%11")
                                 .arg(Text).arg(X).arg(Y)
                                 .arg(Drawn.x()).arg(Drawn.y()).arg(Drawn.width()).arg(Drawn.height())
                                 .arg(Wanted.x()).arg(Wanted.y()).arg(Wanted.width()).arg(Wanted.height())));
        }
    }

    std::unique_ptr<TFAnim> Form;
};

QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
