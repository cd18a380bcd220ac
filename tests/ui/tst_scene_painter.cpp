#include "Harness.h"

#include "Appearance.h"
#include "DiscSprites.h"
#include "Layout.h"
#include "Scene.h"
#include "ScenePainter.h"
#include "ToQColor.h"

#include <QCheckBox>
#include <QPainter>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <memory>

namespace {

const QRgb White = Rgb(255, 255, 255);
const QRgb Red = Rgb(255, 0, 0);

// The colours a scene gives its chasers at set-up.
QRgb ColourOf(int K)
{
    static const TScene SetUp = [] {
        TScene S;
        S.SetUpScene(DesignClientSize.width(), DesignClientSize.height());
        return S;
    }();
    return Plain(ToQColor(SetUp.Chasers[K].Color).rgb());
}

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

// Where the disc of Radius pixels round Centre, at Ratio device pixels a pixel, is not the
// device pixels whose centres lie strictly inside its circle: the pixels that Drawn says are
// the disc's, in and round its box, against that rule. Empty when they agree.
template <typename TDrawn>
QString DiscMismatch(const QImage &Frame, QPoint Centre, int Radius, qreal Ratio, TDrawn Drawn)
{
    const double R = Radius * Ratio, CX = Centre.x() * Ratio, CY = Centre.y() * Ratio;
    int Count = 0;
    QString First;
    for (int Y = qFloor(CY - R) - 2; Y <= qCeil(CY + R) + 2; ++Y)
        for (int X = qFloor(CX - R) - 2; X <= qCeil(CX + R) + 2; ++X) {
            const double DX = X + 0.5 - CX, DY = Y + 0.5 - CY;
            const bool Inside = DX * DX + DY * DY < R * R;
            if (Drawn(Frame.pixel(X, Y)) != Inside && Count++ == 0)
                First = QStringLiteral("device pixel %1, %2 %3").arg(X).arg(Y).arg(Inside ? "left out" : "drawn outside");
        }
    return Count == 0 ? QString() : QStringLiteral("%1 device pixels wrong, first %2").arg(Count).arg(First);
}

}  // namespace

class TestScenePainter : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Form = std::make_unique<TFAnim>(TestFonts());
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
            Form->Scene().Chasers[K].X = 500 - 45 * K;
            Form->Scene().Chasers[K].Y = Y;
        }
        Form->Scene().MCP = TPoint{530, 60};
        const QImage Frame = RenderFrame(*Form);
        for (int K = 0; K < ChaserCount; ++K) {
            const int X = Form->Scene().Chasers[K].X;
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
        Form->Scene().SetUpScene(556, 467);
        Form->Scene().Chasers[1].X = 300;
        Form->Scene().Chasers[1].Y = 350;
        Form->Scene().Chasers[0].X = 306;
        Form->Scene().Chasers[0].Y = 350;
        Form->Scene().MCP = TPoint{306, 350};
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
        Form->Scene().Chasers[0].X = 560;
        Form->Scene().Chasers[0].Y = 100;
        Form->Scene().MCP = TPoint{600, 100};
        const QImage Frame = RenderFrame(*Form);
        QCOMPARE(At(Frame, 555, 100), ColourOf(0));
        QVERIFY(BoundsOf(Frame, Red, Frame.rect()).isNull());
    }

    void discsAreThePixelsInsideTheirCircleAtEveryRatioAndPhase_data()
    {
        QTest::addColumn<qreal>("Ratio");
        for (const qreal Ratio : Ratios)
            QTest::newRow(qPrintable(QStringLiteral("%1 device pixels a pixel").arg(Ratio))) << Ratio;
    }
    void discsAreThePixelsInsideTheirCircleAtEveryRatioAndPhase()
    {
        QFETCH(qreal, Ratio);
        TDiscSprites Discs;
        const TColor Head = Form->Scene().Chasers[0].Color;
        const QRgb Ink = ColourOf(0);
        QImage Frame(200, 200, QImage::Format_RGB32);
        constexpr int Radii[] = {12, 10, 8, 6, 4};
        // Four centres a row and a column meet every phase of the device grid at these ratios.
        constexpr int From = 40, To = 44;
        // Other discs are kept beside these: this one at the other ratios, another colour at all.
        for (const qreal Other : Ratios)
            for (const TColor Colour : {Head, clBlack}) {
                if (Other == Ratio && Colour == Head)
                    continue;
                QPainter Canvas(&Frame);
                for (const int Radius : Radii)
                    for (int Y = From; Y < To; ++Y)
                        for (int X = From; X < To; ++X)
                            Discs.Stamp(Canvas, TPoint{X, Y}, Radius, Colour, Other);
            }
        for (const int Radius : Radii)
            // Each phase drawn once afresh and once from its kept mask.
            for (const int Round : {1, 2})
                for (int Y = From; Y < To; ++Y)
                    for (int X = From; X < To; ++X) {
                        Frame.fill(Qt::white);
                        QPainter Canvas(&Frame);
                        Discs.Stamp(Canvas, TPoint{X, Y}, Radius, Head, Ratio);
                        Canvas.end();
                        const QString Wrong = DiscMismatch(Frame, QPoint(X, Y), Radius, Ratio,
                                                           [&](QRgb C) { return Plain(C) == Ink; });
                        QVERIFY2(Wrong.isEmpty(), qPrintable(QStringLiteral("radius %1 round %2, %3 (round %4): %5")
                                                                 .arg(Radius).arg(X).arg(Y).arg(Round).arg(Wrong)));
                    }
    }

    void headAndDotAtEveryPixelRatio_data()
    {
        QTest::addColumn<qreal>("Ratio");
        QTest::addColumn<QPoint>("Centre");
        // Four centres on each axis meet every phase of the device grid at these ratios.
        for (const qreal Ratio : Ratios)
            for (const int Y : {100, 101, 102, 103})
                for (const int X : {100, 101, 102, 103})
                    QTest::newRow(qPrintable(QStringLiteral("%1 device pixels a pixel, centre %2, %3").arg(Ratio).arg(X).arg(Y)))
                        << Ratio << QPoint(X, Y);
    }
    void headAndDotAtEveryPixelRatio()
    {
        QFETCH(qreal, Ratio);
        QFETCH(QPoint, Centre);
        for (TChaser &C : Form->Scene().Chasers) {
            C.X = Centre.x();
            C.Y = Centre.y();
        }
        Form->Scene().MCP = TPoint{Centre.x(), Centre.y()};
        const QSize Size(300, 300);
        QImage Frame(QSize(qCeil(Size.width() * Ratio), qCeil(Size.height() * Ratio)), QImage::Format_RGB32);
        Frame.setDevicePixelRatio(Ratio);
        QPainter Canvas(&Frame);
        Form->PBFramePaint(Canvas);
        Canvas.end();

        const QRect Dot = BoundsOf(Frame, Red, Frame.rect());
        const bool DotInBox = WithinBox(Dot, Centre.x() - 2, Centre.x() + 2, Ratio, Qt::Horizontal)
                              && WithinBox(Dot, Centre.y() - 2, Centre.y() + 2, Ratio, Qt::Vertical);
        QVERIFY2(DotInBox, qPrintable(Describe(Dot)));
        for (int Y = Dot.top(); Y <= Dot.bottom(); ++Y)
            for (int X = Dot.left(); X <= Dot.right(); ++X)
                QCOMPARE(At(Frame, X, Y), Red);

        // The head covers the chain and the dot lies on the head: its disc is every pixel in the
        // head's colour or red.
        const QString Wrong = DiscMismatch(Frame, Centre, 12, Ratio,
                                           [](QRgb C) { return Plain(C) == ColourOf(0) || Plain(C) == Red; });
        QVERIFY2(Wrong.isEmpty(), qPrintable(Wrong));
    }

private:
    std::unique_ptr<TFAnim> Form;
};

QTEST_MAIN(TestScenePainter)
#include "tst_scene_painter.moc"
