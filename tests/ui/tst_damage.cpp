#include "Harness.h"

#include "Appearance.h"
#include "BoxMerge.h"
#include "Damage.h"
#include "DiscSprites.h"
#include "FrameContent.h"
#include "Layout.h"
#include "ScenePainter.h"
#include "Random.h"
#include "Scene.h"

#include <QApplication>
#include <QPainter>
#include <QCheckBox>
#include <QFrame>
#include <QScreen>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The counter moves on by Step at every reading, so that a tick's own repaint reads a later
// time than the tick and the performance line changes or not, as the script says.
struct ScriptClock {
    static inline std::uint32_t Now = 100000;
    static inline std::uint32_t Step = 0;
    static std::uint32_t Read()
    {
        const std::uint32_t Value = Now;
        Now += Step;
        return Value;
    }
};

// What the offscreen platform's backing store holds for the window: the screen's copy.
QImage OnScreen(const QWidget &Form)
{
    return QGuiApplication::primaryScreen()->grabWindow(Form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QString FirstDifference(const QImage &A, const QImage &B)
{
    if (A == B)
        return {};
    if (A.size() != B.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(A.width()).arg(A.height()).arg(B.width()).arg(B.height());
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X)
            if (At(A, X, Y) != At(B, X, Y))
                return QStringLiteral("device pixel %1, %2").arg(X).arg(Y);
    return {};
}

// A chain laid across the window, each disc far from the next, and the dot away from it.
struct TFrameScene {
    std::array<TChaser, ChaserCount> Chain{};
    TPoint Target{300, 240};
    bool Dot = true;
    std::uint32_t Now = 0;  // the tick counter at the paint; the latest tick was at 0
};

TFrameScene SpreadScene()
{
    TFrameScene S;
    for (int K = 0; K < ChaserCount; ++K) {
        S.Chain[K].X = 30 + 52 * K;
        S.Chain[K].Y = 40 + (K % 2 == 0 ? 30 * K : 380 - 30 * K);
        S.Chain[K].Color = GrayColor(20 * K) + ChainTint;
    }
    return S;
}

// Single changes from one frame to the next, each one a part of what the region must cover.
const struct {
    const char *Name;
    void (*Change)(TFrameScene &);
} FrameChanges[] = {
    {"a middle disc moved across its line, its neighbours still", [](TFrameScene &S) { S.Chain[5].Y += 37; }},
    {"a disc moved one pixel", [](TFrameScene &S) { S.Chain[7].X += 1; }},
    {"the head moved far, the rest still", [](TFrameScene &S) { S.Chain[0] = TChaser{520, 420, {}, S.Chain[0].Color}; }},
    {"the tail jumped onto the head", [](TFrameScene &S) { S.Chain[9].X = S.Chain[0].X, S.Chain[9].Y = S.Chain[0].Y; }},
    {"a disc changed colour", [](TFrameScene &S) { S.Chain[3].Color = clRed; }},
    {"the dot jumped across the window", [](TFrameScene &S) { S.Target = TPoint{20, 440}; }},
    {"the dot went away", [](TFrameScene &S) { S.Dot = false; }},
    // The overlay lines' glyphs: some change where they stand, some move along their line.
    {"the dot moved along its row, offsets gaining and losing digits", [](TFrameScene &S) { S.Target.X += 40; }},
    {"the performance line's digits changed in place", [](TFrameScene &S) { S.Now = 1; }},
    {"the performance line's rate lost a digit", [](TFrameScene &S) { S.Now = 960; }},
    {"every disc moved", [](TFrameScene &S) {
         for (TChaser &C : S.Chain)
             C.X += 9, C.Y -= 6;
     }},
};

// An overlay line of three glyphs that fill Box, as the damage sees it.
TLineContent LineAt(const QRect &Box, std::vector<quint32> Glyphs, std::uint64_t Revision)
{
    TLineContent Line;
    Line.Colour = qRgb(0, 0, 255);
    Line.Box = Box;
    Line.Glyphs = std::move(Glyphs);
    for (std::size_t I = 0; I <= Line.Glyphs.size(); ++I)
        Line.Edges.push_back(Box.left() + Box.width() * qreal(I) / qreal(Line.Glyphs.size()));
    Line.Revision = Revision;
    return Line;
}

}  // namespace

// Run at device pixel ratios 1, 1.25, 1.5, 1.75 and 2 (QT_SCALE_FACTOR): one window repaints
// what each tick changes, the other, showing the same scene and settings, repaints whole;
// after every tick their screens must agree, and agree with QPainter drawing it all.
class TestDamage : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ScriptClock::Step = 0;
        Whole = std::make_unique<TFAnim>(TestFonts());
        Damaged = std::make_unique<TFAnim>(TestFonts());
        Damaged->Scene().Random.RandSeed(12);
        for (TFAnim *Form : {Whole.get(), Damaged.get()}) {
            Form->Scene().TickCount = &ScriptClock::Read;
            Form->Timer1->stop();
            Form->show();
            QVERIFY(QTest::qWaitForWindowExposed(Form));
        }
        Damaged->SetCursorQuery([this] { return Cursor; });
        connect(Damaged->PBFrame, &TPaintBox::Paint, this, [this] { ++DamagedPaints; });
        connect(Whole->PBFrame, &TPaintBox::Paint, this, [this] { ++WholePaints; });
    }
    void cleanup()
    {
        Damaged.reset();
        Whole.reset();
    }

    void screenAfterEveryTickEqualsAWholeRepaint()
    {
        struct Step {
            const char *Name;
            std::function<void()> Before;
            int Ticks;
        };
        std::vector<Step> Script{
            {"red dot", [] {}, 200},
            {"performance line changing", [] { ScriptClock::Step = 1; }, 40},
            {"chaser lines off", [this] { Both([](TFAnim &F) { F.ShowZelgoInfos->setChecked(false); }); }, 30},
            {"MCP line off", [this] { Both([](TFAnim &F) { F.ShowMCPInfos->setChecked(false); }); }, 30},
            {"performance line off", [this] { Both([](TFAnim &F) { F.ShowGTCInfos->setChecked(false); }); }, 20},
            {"all back on", [this] { Both([](TFAnim &F) { ShowOverlays(F, true, true, true); }); }, 30},
            // Within the 1280 x 1024 test desktop at ratio 2, which bounds the window.
            {"larger", [this] { ResizeBoth(QSize(620, 500)); }, 150},
            {"cursor mode, moving",
             [this] {
                 ScriptClock::Step = 0;
                 Cursor = TPoint{600, 500};
                 Both([](TFAnim &F) { F.CBxFollowCursor->setChecked(true); });
             },
             60},
            {"cursor outside", [this] { Cursor = TPoint{-40, 20}; }, 60},
            {"cursor held still", [this] {
                 Both([](TFAnim &F) { F.CBxFollowCursor->setChecked(true); });
                 Cursor = TPoint{123, 321};
             }, 150},
            {"a repaint the platform asked for", [this] { PlatformRepaint(QRect(100, 100, 50, 40)); }, 20},
            {"smaller, dot outside", [this] {
                 Both([](TFAnim &F) { F.CBxFollowCursor->setChecked(false); });
                 ResizeBoth(QSize(300, 220));
             }, 150},
            {"design size", [this] { ResizeBoth(QSize(556, 467)); }, 110},
        };
        // Where one box for the chain and a greedy merge of its many pieces differ most: the
        // chain spread from corner to corner of the window and back, every line's offsets
        // changing, then the dot jumping about while the chain is still spread.
        const auto HeldStillAt = std::find_if(Script.begin(), Script.end(), [](const Step &S) {
            return QLatin1String(S.Name) == QLatin1String("cursor held still");
        });
        std::vector<Step> Spread;
        for (const TPoint Corner : {TPoint{1, 1}, TPoint{619, 499}, TPoint{619, 1}, TPoint{1, 499}, TPoint{610, 490}})
            Spread.push_back({"chain spread across the window", [this, Corner] { Cursor = Corner; }, 9});
        Spread.push_back({"dot jumping over a spread chain",
                          [this] { Both([](TFAnim &F) { F.CBxFollowCursor->setChecked(false); }); }, 80});
        Script.insert(HeldStillAt, Spread.begin(), Spread.end());
        int Ticks = 0, Whole = 0, HeldStill = 0;
        for (const Step &S : Script) {
            S.Before();
            for (int I = 0; I < S.Ticks; ++I) {
                tick();
                const QImage Screen = OnScreen(*Damaged);
                QString Difference = FirstDifference(Screen, WholeRepaint());
                if (Difference.isEmpty())
                    Difference = DrawnByQPainter(Screen);
                if (!Difference.isEmpty())
                    QFAIL(qPrintable(QStringLiteral("%1, tick %2: %3").arg(QLatin1String(S.Name)).arg(I).arg(Difference)));
                const QRegion &Region = Damaged->LastTickRegion();
                ++Ticks;
                Whole += Region == QRegion(Damaged->PBFrame->rect());
                HeldStill += Region.isEmpty() && QLatin1String(S.Name) == QLatin1String("cursor held still");
            }
        }
        // The equality above would hold as well if every tick repainted whole: only the first
        // tick and those after a resize or a paint the ticks did not ask for may.
        QVERIFY2(Whole <= 5, qPrintable(QStringLiteral("%1 of %2 ticks repainted whole").arg(Whole).arg(Ticks)));
        QVERIFY2(HeldStill > 50, "a landed chain should repaint nothing");
    }

    // Every device pixel that differs between two frames lies in the region found between
    // them, the overlays' lines changing with the chain.
    void regionHoldsEveryChangedPixel_data()
    {
        QTest::addColumn<int>("Change");
        QTest::addColumn<qreal>("Ratio");
        for (int I = 0; I < static_cast<int>(std::size(FrameChanges)); ++I)
            for (const qreal Ratio : {1.0, 1.5})
                QTest::newRow(qPrintable(QStringLiteral("%1, ratio %2").arg(QLatin1String(FrameChanges[I].Name)).arg(Ratio)))
                    << I << Ratio;
    }
    void regionHoldsEveryChangedPixel()
    {
        QFETCH(int, Change);
        QFETCH(qreal, Ratio);
        const QSize Size = DesignClientSize;
        const QFont Font = TestFonts().PaintBox();
        TOverlayPainter Overlays;
        TScenePainter Scenery;
        TDamage Damage;
        auto Paint = [&](const TFrameScene &S, TFrameContent &Content) {
            TOverlayInput In;
            In.Size = Size;
            In.Target = S.Target;
            In.Chain = &S.Chain;
            In.Interval = 40;
            In.Now = S.Now;
            Overlays.Lay(In, Font);
            ReadFrameContent(Size, S.Chain, S.Target, S.Dot, Overlays, Content);
            QImage Frame(QSize(qCeil(Size.width() * Ratio), qCeil(Size.height() * Ratio)), QImage::Format_RGB32);
            Frame.setDevicePixelRatio(Ratio);
            QPainter Canvas(&Frame);
            Canvas.setFont(Font);
            Scenery.Draw(Canvas, Size, S.Chain, S.Target, !S.Dot);
            Overlays.Paint(Canvas);
            return Frame;
        };
        TFrameScene Scene = SpreadScene();
        TFrameContent Before, Now;
        const QImage First = Paint(Scene, Before);
        FrameChanges[Change].Change(Scene);
        const QImage Second = Paint(Scene, Now);
        QVERIFY(First != Second);
        QRegion Device;
        for (const QRect &Box : Damage.Between(Before, Now))
            Device += QRectF(QPointF(Box.topLeft()) * Ratio, QSizeF(Box.size()) * Ratio).toAlignedRect();
        for (int Y = 0; Y < First.height(); ++Y)
            for (int X = 0; X < First.width(); ++X)
                if (First.pixel(X, Y) != Second.pixel(X, Y) && !Device.contains(QPoint(X, Y)))
                    QFAIL(qPrintable(QStringLiteral("device pixel %1, %2 changed outside the region").arg(X).arg(Y)));
    }

    // Frames made by hand, the chain and the dot still, where only the lines differ: the
    // rectangles are few, disjoint, inside the surface and cover every line that changed.
    void betweenFramesCoversTheChangedLinesWithFewBoxesInside_data()
    {
        QTest::addColumn<QSize>("Size");
        QTest::addColumn<QList<QRect>>("BoxesBefore");
        QTest::addColumn<QList<QRect>>("BoxesNow");
        QTest::addColumn<bool>("SameGlyphs");
        // A line that goes to another row keeps its glyphs where they were along it.
        const QRect Row(40, 100, 180, 14);
        QTest::newRow("a line moved down a row, the same glyphs")
            << QSize(556, 467) << QList<QRect>{Row} << QList<QRect>{Row.translated(0, 14)} << true;
        QTest::newRow("a line moved up a row, the same glyphs")
            << QSize(556, 467) << QList<QRect>{Row} << QList<QRect>{Row.translated(0, -14)} << true;
        QTest::newRow("a line grown taller from the same top, the same glyphs")
            << QSize(556, 467) << QList<QRect>{Row} << QList<QRect>{Row.adjusted(0, 0, 0, 3)} << true;
        // More lines changing far apart than a repaint may have rectangles.
        QList<QRect> Scattered;
        for (int I = 0; I < 2 * MaxDamageRects; ++I)
            Scattered.append(QRect(10 + 60 * I, 10 + 55 * I, 30, 14));
        QTest::newRow("more lines changing far apart than rectangles allowed")
            << QSize(556, 467) << Scattered << Scattered << false;
        // A window shrunk below its lines: what lies past an edge is not the surface's.
        for (const auto &[Name, Box] : {std::pair{"right", QRect(260, 80, 100, 14)}, std::pair{"bottom", QRect(40, 190, 100, 30)},
                                        std::pair{"right and bottom", QRect(250, 192, 120, 20)},
                                        std::pair{"left and top", QRect(-30, -6, 100, 14)}})
            QTest::newRow(qPrintable(QStringLiteral("a line past the %1 edge").arg(QLatin1String(Name))))
                << QSize(300, 200) << QList<QRect>{Box} << QList<QRect>{Box} << false;
    }
    void betweenFramesCoversTheChangedLinesWithFewBoxesInside()
    {
        QFETCH(QSize, Size);
        QFETCH(QList<QRect>, BoxesBefore);
        QFETCH(QList<QRect>, BoxesNow);
        QFETCH(bool, SameGlyphs);
        TFrameContent Before, Now;
        Before.Size = Now.Size = Size;
        const std::array<TChaser, ChaserCount> Chain = SpreadScene().Chain;
        Before.Chain = Now.Chain = Chain;
        for (int I = 0; I < BoxesBefore.size(); ++I) {
            Before.Lines.push_back(LineAt(BoxesBefore[I], {11, 12, 13}, 2 * I + 1));
            Now.Lines.push_back(SameGlyphs ? LineAt(BoxesNow[I], {11, 12, 13}, 2 * I + 1)
                                           : LineAt(BoxesNow[I], {21, 22, 23}, 2 * I + 2));
        }
        TDamage Damage;
        const std::vector<QRect> Boxes = Damage.Between(Before, Now);
        QVERIFY2(static_cast<int>(Boxes.size()) <= MaxDamageRects,
                 qPrintable(QStringLiteral("%1 rectangles").arg(Boxes.size())));
        const QRect Surface(QPoint(0, 0), Size);
        QRegion Covered;
        for (std::size_t I = 0; I < Boxes.size(); ++I) {
            QVERIFY2(Surface.contains(Boxes[I]), qPrintable(QStringLiteral("%1, %2 %3 x %4 reaches past the surface")
                                                                .arg(Boxes[I].x()).arg(Boxes[I].y())
                                                                .arg(Boxes[I].width()).arg(Boxes[I].height())));
            for (std::size_t J = I + 1; J < Boxes.size(); ++J)
                QVERIFY2(!Boxes[I].intersects(Boxes[J]), "each pixel is sent once");
            Covered += Boxes[I];
        }
        for (const QList<QRect> *Lines : {&BoxesBefore, &BoxesNow})
            for (const QRect &Box : *Lines)
                QVERIFY2((QRegion(Box & Surface) - Covered).isEmpty(),
                         qPrintable(QStringLiteral("the line at %1, %2 is not repainted whole").arg(Box.x()).arg(Box.y())));
    }

    void aPaintNotAskedForMakesTheNextTickWhole_data()
    {
        QTest::addColumn<bool>("Frozen");
        QTest::newRow("running") << false;
        QTest::newRow("frozen, then unfrozen") << true;
    }
    void aPaintNotAskedForMakesTheNextTickWhole()
    {
        QFETCH(bool, Frozen);
        for (int I = 0; I < 5; ++I)
            tick();
        QVERIFY(Damaged->LastTickRegion() != QRegion(Damaged->PBFrame->rect()));
        if (Frozen)
            Both([](TFAnim &F) { F.CBxFreeze->setChecked(true); });
        // While frozen a repaint shows the time since the last tick as it is now.
        ScriptClock::Now += 300;
        PlatformRepaint(Damaged->PBFrame->rect());
        QCOMPARE(FirstDifference(OnScreen(*Damaged), WholeRepaint()), QString());
        if (Frozen)
            Both([](TFAnim &F) {
                F.CBxFreeze->setChecked(false);
                F.Timer1->stop();  // the test ticks by hand
            });
        tick();
        QCOMPARE(Damaged->LastTickRegion(), QRegion(Damaged->PBFrame->rect()));
        tick();
        QVERIFY(Damaged->LastTickRegion() != QRegion(Damaged->PBFrame->rect()));
    }

    // An update the platform has pending when a tick repaints is painted in the same paint,
    // which then covers more than the tick found changed.
    void aTickMeetingAPendingUpdatePaintsBoth()
    {
        ScriptClock::Step = 1;
        for (int I = 0; I < 30; ++I)
            tick();
        const QRect Pending(0, 0, 300, 250);
        Damaged->PBFrame->update(Pending);
        tick();
        const QRegion Painted = Damaged->PBFrame->PaintRegion();
        QVERIFY(!(Painted - Damaged->LastTickRegion()).isEmpty());
        QVERIFY((QRegion(Pending) - Damaged->Panel1->geometry() - Painted).isEmpty());  // the panel paints itself
        QCOMPARE(FirstDifference(OnScreen(*Damaged), WholeRepaint()), QString());
        for (int I = 0; I < 20; ++I) {
            tick();
            QVERIFY(Damaged->LastTickRegion() != QRegion(Damaged->PBFrame->rect()));
            QCOMPARE(FirstDifference(OnScreen(*Damaged), WholeRepaint()), QString());
        }
    }

    void mergedBoxesCoverTheirInputDisjointAndFew_data()
    {
        QTest::addColumn<QList<QRect>>("Boxes");
        QTest::addColumn<int>("Expected");
        QTest::newRow("none") << QList<QRect>{} << 0;
        QTest::newRow("one") << QList<QRect>{{10, 10, 5, 5}} << 1;
        QTest::newRow("far apart stay apart") << QList<QRect>{{0, 0, 10, 10}, {400, 300, 10, 10}} << 2;
        QTest::newRow("overlapping become one") << QList<QRect>{{0, 0, 30, 30}, {20, 20, 30, 30}} << 1;
        QTest::newRow("a chain of touching pieces") << QList<QRect>{{0, 0, 14, 14}, {12, 12, 14, 14}, {24, 24, 14, 14}} << 1;
        QTest::newRow("more groups than allowed")
            << QList<QRect>{{0, 0, 8, 8}, {100, 0, 8, 8}, {200, 0, 8, 8}, {0, 200, 8, 8}, {100, 200, 8, 8}, {300, 300, 8, 8}}
            << MaxDamageRects;
        QTest::newRow("a merge that overlaps a third")
            << QList<QRect>{{0, 0, 10, 100}, {0, 0, 100, 10}, {50, 50, 10, 10}, {300, 0, 5, 5}, {0, 300, 5, 5}, {300, 300, 5, 5}}
            << -1;
    }
    void mergedBoxesCoverTheirInputDisjointAndFew()
    {
        QFETCH(QList<QRect>, Boxes);
        QFETCH(int, Expected);
        TBoxMerge Merge;
        // A clip that cuts no box.
        constexpr std::int32_t Far = std::numeric_limits<std::int32_t>::max();
        Merge.Start(TRect{-Far, -Far, Far, Far});
        for (const QRect &Box : Boxes)
            Merge.Add(Box);
        const std::vector<QRect> Merged = Merge.Merged(MaxDamageRects);
        if (Expected >= 0)
            QCOMPARE(static_cast<int>(Merged.size()), Expected);
        QVERIFY(static_cast<int>(Merged.size()) <= MaxDamageRects);
        QRegion Covered;
        for (std::size_t I = 0; I < Merged.size(); ++I) {
            for (std::size_t J = I + 1; J < Merged.size(); ++J)
                QVERIFY2(!Merged[I].intersects(Merged[J]), "each pixel is sent once");
            Covered += Merged[I];
        }
        for (const QRect &Box : Boxes)
            QVERIFY((QRegion(Box) - Covered).isEmpty());
    }

private:
    void tick()
    {
        // The tick takes LastTick from the counter a step before its repaint reads it.
        ScriptClock::Now += 40;
        Damaged->Timer1Timer();
    }

    // The reference shows the damaged window's scene and reads the counter where the damaged
    // window's latest paint read it.
    QImage WholeRepaint()
    {
        TScene &To = Whole->Scene();
        const TScene &From = Damaged->Scene();
        To.MCP = From.MCP;
        To.Chasers = From.Chasers;
        To.LastTick = From.LastTick;
        const std::uint32_t Now = ScriptClock::Now, Step = ScriptClock::Step;
        ScriptClock::Now = Now - Step;
        ScriptClock::Step = 0;
        Whole->PBFrame->repaint();
        ScriptClock::Now = Now;
        ScriptClock::Step = Step;
        return OnScreen(*Whole);
    }

    // Where the screen's paint box, outside the panel, differs from the whole window's paint
    // box drawn by QPainter alone, into a format that the discs and glyphs are not stamped into.
    QString DrawnByQPainter(const QImage &Screen)
    {
        const qreal Ratio = Whole->devicePixelRatioF();
        QImage Drawn(Whole->PBFrame->size() * Ratio, QImage::Format_ARGB32);
        Drawn.setDevicePixelRatio(Ratio);
        const std::uint32_t Now = ScriptClock::Now, Step = ScriptClock::Step;
        ScriptClock::Now = Now - Step;
        ScriptClock::Step = 0;
        Whole->PBFrame->render(&Drawn);
        ScriptClock::Now = Now;
        ScriptClock::Step = Step;
        const QRect Panel = Whole->Panel1->geometry();
        const QRect Covered(QPoint(qFloor(Panel.left() * Ratio) - 1, qFloor(Panel.top() * Ratio) - 1),
                            QPoint(qCeil((Panel.right() + 1) * Ratio) + 1, qCeil((Panel.bottom() + 1) * Ratio) + 1));
        for (int Y = 0; Y < std::min(Screen.height(), Drawn.height()); ++Y)
            for (int X = 0; X < std::min(Screen.width(), Drawn.width()); ++X)
                if (!Covered.contains(X, Y) && At(Screen, X, Y) != At(Drawn, X, Y))
                    return QStringLiteral("device pixel %1, %2 not QPainter's").arg(X).arg(Y);
        return {};
    }

    void Both(const std::function<void(TFAnim &)> &Change)
    {
        Change(*Whole);
        Change(*Damaged);
    }

    void ResizeBoth(QSize Size)
    {
        const int DamagedBefore = DamagedPaints, WholeBefore = WholePaints;
        Both([Size](TFAnim &F) { F.resize(Size); });
        QTRY_VERIFY(Damaged->PBFrame->size() == Size && DamagedPaints > DamagedBefore);
        QTRY_VERIFY(Whole->PBFrame->size() == Size && WholePaints > WholeBefore);
    }

    // A paint that comes from the platform, not from a tick, as after an expose.
    void PlatformRepaint(const QRect &Area)
    {
        const int Before = DamagedPaints;
        Damaged->PBFrame->update(Area);
        QTRY_VERIFY(DamagedPaints > Before);
    }

    std::unique_ptr<TFAnim> Whole;
    std::unique_ptr<TFAnim> Damaged;
    std::optional<TPoint> Cursor;
    int DamagedPaints = 0;
    int WholePaints = 0;
};

QTEST_MAIN(TestDamage)
#include "tst_damage.moc"
