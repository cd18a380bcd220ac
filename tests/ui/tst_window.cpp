/*
 * Drives the application's main window through its public widgets, timer and handlers, and checks
 * the window-placement arithmetic beside it. Before every test and every data row init() builds a
 * fresh form, and cleanup() destroys it, so no scene or error count carries over; the
 * application's display name is shared by the whole process and does. Tests that need exact ticks
 * stop Timer1 and call Timer1Timer() themselves, while the others let the 40 ms timer run and poll
 * with QTRY macros. The placement tests pass rectangles, window states or arguments from their
 * data tables to free functions or a gate object and never touch the form.
 */
#include "Harness.h"

#include "Appearance.h"
#include "ErrorReporter.h"
#include "Scene.h"
#include "ScreenSnap.h"
#include "SnapGate.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <array>
#include <climits>
#include <memory>
#include <utility>
#include <vector>
#include <stdexcept>
#include <string>

// What the window hears from the window manager, in the order it hears it.
struct TMoveStep {
    // Kind decides which fields count: a State step uses From, To and Flag, a Resize step only At,
    // a Move step At and Flag.
    enum { State, Resize, Move } Kind;
    Qt::WindowStates From, To;
    QPoint At;
    // A move: whether it snaps; a change of state: whether the window still covers the work
    // area as it comes.
    bool Flag = false;
};
// Lets a whole list of steps be a test-data column, since QTest keeps column values by meta-type.
// It has to stand at global scope, after the struct is complete.
Q_DECLARE_METATYPE(std::vector<TMoveStep>)

TMoveStep StateStep(Qt::WindowStates From, Qt::WindowStates To, bool StillSized = false)
{
    // StillSized travels in Flag, which a move uses for its expected answer instead.
    return {TMoveStep::State, From, To, {}, StillSized};
}
// The false here is only filler: the test loop does not read Flag for a resize.
TMoveStep ResizeAt(int X, int Y) { return {TMoveStep::Resize, {}, {}, {X, Y}, false}; }
TMoveStep MoveTo(int X, int Y, bool Snaps) { return {TMoveStep::Move, {}, {}, {X, Y}, Snaps}; }

// The slots without a _data twin run once, the others once for each row of their table.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Read once, before any form exists. A later test changes the display name for the whole
        // process, so reading it in init() could give a form's title instead of the default.
        DefaultTitle = QApplication::applicationDisplayName();
    }
    void init()
    {
        // Taken just before the form is built, so that a test can tell whether building one
        // changes the name.
        TitleBefore = QApplication::applicationDisplayName();
        Form = std::make_unique<TFAnim>(TestFonts());
        Paints = 0;
        // The counter starts at zero for each form, and the connection ends with the paint box
        // that sends the signal.
        connect(Form->PBFrame, &TPaintBox::Paint, this, [this] { ++Paints; });
    }
    void cleanup()
    {
        // The form goes before any event is processed. Cursor queries installed by tests hold
        // references to locals that are gone by now, so a timer tick reaching the old form here
        // would call into dead variables.
        Form.reset();
        QApplication::closeAllWindows();
        // Lets events still queued from this test run out before the next one builds its form.
        QTest::qWait(0);
    }

    // Looks at the form as its constructor leaves it: it is never shown and no events run, so the
    // timer is active but has not ticked yet.
    void startsRunningInRedDotModeWithEveryOverlay()
    {
        QCOMPARE(Form->windowTitle(), QStringLiteral("Zelgo the red dot!"));
        QCOMPARE(DefaultTitle, QCoreApplication::applicationName());
        QCOMPARE(QApplication::applicationDisplayName(), TitleBefore);  // left to the platform
        QCOMPARE(Form->size(), QSize(556, 467));
        QCOMPARE(Form->PBFrame->geometry(), QRect(0, 0, 556, 467));
        QVERIFY(!Form->CBxFollowCursor->isChecked());
        QVERIFY(!Form->CBxFreeze->isChecked());
        QVERIFY(Form->Timer1->isActive());
        QCOMPARE(Form->Timer1->interval(), 40);
        QCOMPARE(Form->Timer1->timerType(), Qt::PreciseTimer);
        QVERIFY(Form->PopupMenu1 == nullptr);  // made when first opened
        const QList<QAction *> Items{Form->ShowZelgoInfos, Form->ShowMCPInfos, Form->ShowGTCInfos};
        QCOMPARE(Items[0]->text(), QStringLiteral("Voir les infos des points"));
        QCOMPARE(Items[1]->text(), QStringLiteral("Voir la position MCP"));
        QCOMPARE(Items[2]->text(), QStringLiteral("Voir les infos de performances"));
        for (QAction *Item : Items) {
            QVERIFY(Item->isCheckable());
            QVERIFY(Item->isChecked());
        }
        // The centre of the 556 x 467 client area in whole pixels: 556 / 2 = 278, and 467 / 2 =
        // 233.5 is cut to 233.
        QCOMPARE(Form->Scene().MCP, (TPoint{278, 233}));
        for (const TChaser &C : Form->Scene().Chasers)
            QVERIFY(C.IsAt(278, 233));
        // The form itself answers to the first name and its children to the rest, hence the
        // two-way check. PopupMenu1 is not in the list because it does not exist yet.
        for (const char *Name : {"FAnim", "PBFrame", "Timer1", "CBxFollowCursor", "Panel1", "CBxFreeze",
                                 "ShowZelgoInfos", "ShowMCPInfos", "ShowGTCInfos"})
            QVERIFY2(Form->objectName() == QLatin1String(Name) || Form->findChild<QObject *>(QLatin1String(Name)), Name);
    }

    void controlsHaveTheirCaptionsPlacesAndFonts()
    {
        // The panel ends at 273 + 170 = 443, which leaves 113 pixels to the right edge of a
        // 556-pixel window; the resize tests rely on that 113.
        QCOMPARE(Form->Panel1->geometry(), QRect(273, 7, 170, 26));
        QCOMPARE(Form->CBxFollowCursor->parentWidget(), Form->Panel1);
        QCOMPARE(Form->CBxFollowCursor->geometry(), QRect(11, 6, 94, 17));
        QCOMPARE(Form->CBxFreeze->geometry(), QRect(107, 6, 56, 17));
        QCOMPARE(Form->CBxFollowCursor->text(), QStringLiteral("Follow to cursor"));
        QCOMPARE(Form->CBxFreeze->text(), QStringLiteral("Freeze!"));
        // QFontInfo tells the size of the font really used, where QFont would only repeat the size
        // asked for.
        QCOMPARE(QFontInfo(Form->CBxFollowCursor->font()).pixelSize(), 9);
        QCOMPARE(QFontInfo(Form->CBxFreeze->font()).pixelSize(), 9);
        const QFontInfo Canvas(Form->PBFrame->font());
        QCOMPARE(Canvas.pixelSize(), 11);
        QVERIFY(Canvas.bold());
        QCOMPARE(Form->CBxFollowCursor->nextInFocusChain(), Form->CBxFreeze);
        QVERIFY(!Form->windowIcon().isNull());
        // An icon may hand back a smaller pixmap than asked for, so the exact size shows that it
        // can fill 32 pixels.
        QCOMPARE(Form->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    }

    void followBoxSetsCaptionAndTitleBothWays()
    {
        // setChecked() fires the box's toggle signals as a click would, so the handler has run by
        // the next line.
        Form->CBxFollowCursor->setChecked(true);
        QCOMPARE(Form->windowTitle(), QStringLiteral("Zelgo the Mouse!"));
        // The display name belongs to the application, not to the form, and stays changed after
        // this test ends.
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Zelgo the Mouse!"));
        Form->CBxFollowCursor->setChecked(false);
        QCOMPARE(Form->windowTitle(), QStringLiteral("Zelgo the red dot!"));
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Zelgo the red dot!"));
    }

    void freezeStopsTicksAndUnfreezeWaitsAWholeInterval()
    {
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        // Without this wait the comparisons below could pass on a chain that had never moved.
        QTRY_VERIFY(!Form->Scene().Chasers[0].IsAt(278, 233));  // the chain is on its way
        Form->CBxFreeze->setChecked(true);
        QVERIFY(!Form->Timer1->isActive());
        // A copy, since plain auto drops any reference; a reference would follow the live scene
        // and compare equal to itself.
        const auto Frozen = Form->Scene().Chasers;
        const TPoint FrozenMCP = Form->Scene().MCP;
        // More than three intervals of 40 ms, enough for a timer still running to have moved
        // something.
        QTest::qWait(150);
        QCOMPARE(Form->Scene().Chasers, Frozen);
        QCOMPARE(Form->Scene().MCP, FrozenMCP);

        Form->CBxFreeze->setChecked(false);
        QVERIFY(Form->Timer1->isActive());
        // Over 30 of the 40 ms must be left right after unfreezing: the interval starts again from
        // its beginning, with some milliseconds' allowance for a slow machine.
        QVERIFY(Form->Timer1->remainingTime() > 30);
        // Unfreezing does not tick by itself; the first movement comes with the timer.
        QCOMPARE(Form->Scene().Chasers, Frozen);
        QTRY_VERIFY(Form->Scene().Chasers != Frozen);
    }

    void panelKeepsItsDistanceToTopAndRight_data()
    {
        QTest::addColumn<QSize>("ClientSize");
        QTest::newRow("wider and taller") << QSize(900, 700);
        // Just above the smallest width of 283, so the panel still has 17 pixels to its left.
        QTest::newRow("narrower") << QSize(300, 200);
        QTest::newRow("back to design size") << QSize(556, 467);
    }
    void panelKeepsItsDistanceToTopAndRight()
    {
        QFETCH(QSize, ClientSize);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->resize(ClientSize);
        QTRY_COMPARE(Form->PBFrame->size(), ClientSize);
        // The left edge is the width less the 113-pixel margin and the panel's own 170: at 900 it
        // is 617, at 300 it is 17, at 556 the design's 273. The top stays at 7.
        QCOMPARE(Form->Panel1->geometry(), QRect(ClientSize.width() - 113 - 170, 7, 170, 26));
    }

    void shrinksNoFurtherThanBothCheckBoxesWhole()
    {
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->resize(1, 1);
        // The least size follows from the panel: 170 + 113 = 283 wide, with the panel against the
        // left edge, and 7 + 26 = 33 high, down to its lower edge.
        QTRY_COMPARE(Form->size(), QSize(283, 33));
        QCOMPARE(Form->Panel1->geometry(), QRect(0, 7, 170, 26));
        for (QCheckBox *Box : {Form->CBxFollowCursor, Form->CBxFreeze}) {
            // The boxes are children of the panel, so their own geometry is relative to it. Mapped
            // to the form at this size, the follow box is at (11, 13) and ends at a height of 30,
            // inside the 33.
            const QRect OnForm(Box->mapTo(Form.get(), QPoint(0, 0)), Box->size());
            QVERIFY2(Form->rect().contains(OnForm), qPrintable(Box->text()));
            // Clicked where the window shows it, as a person would.
            const QPoint At = OnForm.center();
            // childAt() gives the topmost child at the point, so a widget lying over the box would
            // fail here, though a click sent straight to the box would still work.
            QCOMPARE(Form->childAt(At), Box);
            QTest::mouseClick(Box, Qt::LeftButton, {}, Box->mapFrom(Form.get(), At));
            QVERIFY2(Box->isChecked(), qPrintable(Box->text()));
        }
        // The two clicks took effect in the handlers too: the follow box changed the title and the
        // freeze box stopped the timer.
        QCOMPARE(Form->windowTitle(), QStringLiteral("Zelgo the Mouse!"));
        QVERIFY(!Form->Timer1->isActive());
    }

    void tickRepaintsAtOnceAndFollowsTheCursorInside()
    {
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        // Only the calls below may tick, or the paint count would depend on timing.
        Form->Timer1->stop();
        Form->CBxFollowCursor->setChecked(true);
        // Zeroed after showing and checking the box, whose own repaints do not count.
        Paints = 0;
        QCursor::setPos(Form->mapToGlobal(QPoint(400, 300)));
        Form->Timer1Timer();
        // No events run between the call and this check, so a repaint merely queued with update()
        // would leave the count at 0.
        QCOMPARE(Paints, 1);  // painted before the handler returned
        QCOMPARE(Form->Scene().MCP, (TPoint{400, 300}));
        // 50 pixels left of the window: a cursor outside the client area sends the target back to
        // the centre.
        QCursor::setPos(Form->mapToGlobal(QPoint(-50, 300)));
        Form->Timer1Timer();
        QCOMPARE(Form->Scene().MCP, (TPoint{278, 233}));
    }

    void recurringErrorShowsOneReportAndTheProgramGoesOn()
    {
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->Timer1->stop();
        // Reports are counted from here, so that the checks below speak only of the failures this
        // test causes.
        const int OpenedBefore = Reports().Opened();
        Paints = 0;

        // An empty optional is how a cursor query says that it failed. It is installed before
        // follow mode is switched on.
        Form->SetCursorQuery([] { return std::optional<TPoint>(); });
        Form->CBxFollowCursor->setChecked(true);
        const auto Before = Form->Scene().Chasers;
        for (int I = 0; I < 5; ++I) {
            Form->Timer1Timer();
            // Lets a report that waits for the event loop open between ticks.
            QTest::qWait(0);
        }
        // A failed tick is abandoned whole: nothing is painted and no chaser has moved.
        QCOMPARE(Paints, 0);
        QCOMPARE(Form->Scene().Chasers, Before);
        // Five failures in a row make one report.
        QCOMPARE(Reports().Opened(), OpenedBefore + 1);
        QMessageBox *Box = Reports().OpenReport();
        QVERIFY(Box != nullptr);
        QVERIFY(Box->isVisible());
        QCOMPARE(Box->icon(), QMessageBox::Critical);
        QCOMPARE(Box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(Box->windowTitle(), QStringLiteral("Zelgo the Mouse!"));
        QVERIFY(!Box->text().isEmpty());

        // The timer keeps running under the open report and further failures are not stacked.
        Form->Timer1->start();
        // About three more ticks fail while the report is open; the count must not move.
        QTest::qWait(130);
        QCOMPARE(Reports().Opened(), OpenedBefore + 1);
        QVERIFY(Form->isVisible());

        // The query is mended before the report is closed, so the ticks that follow succeed and
        // the chain can reach (10, 10).
        Form->SetCursorQuery([] { return std::optional<TPoint>(TPoint{10, 10}); });
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
        QTRY_VERIFY(Reports().OpenReport() == nullptr);
        QTRY_VERIFY(Form->Scene().Chasers[0].IsAt(10, 10));
        QVERIFY(Paints > 0);
    }

    void queryFailingForARunOfTicksThenRecovering()
    {
        const int OpenedBefore = Reports().Opened();
        constexpr int FailingTicks = 10;
        int Calls = 0;
        std::vector<std::pair<std::array<TChaser, ChaserCount>, TPoint>> SeenWhileFailing;
        // Captures by reference: the locals it writes to must outlive every tick, which holds
        // because events run only inside this test until cleanup() destroys the form.
        Form->SetCursorQuery([&]() -> std::optional<TPoint> {
            // Calls 1 to 10 fail and the 11th is the first to give a position.
            if (++Calls <= FailingTicks) {
                // The scene is copied while the query is being asked, so each copy after the first
                // shows what the failed tick before it left behind.
                SeenWhileFailing.emplace_back(Form->Scene().Chasers, Form->Scene().MCP);
                return std::nullopt;
            }
            return TPoint{100, 100};
        });
        Form->CBxFollowCursor->setChecked(true);
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));

        // Ten failing ticks take at least 400 ms; the generous limit is for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(Calls > FailingTicks, 5000);
        for (const auto &Seen : SeenWhileFailing) {
            // Every copy equals the first, so no failing tick moved the chain or the target.
            QCOMPARE(Seen.first, SeenWhileFailing.front().first);
            QCOMPARE(Seen.second, SeenWhileFailing.front().second);
        }
        QTRY_VERIFY(Form->Scene().Chasers[0].IsAt(100, 100));
        QCOMPARE(Reports().Opened(), OpenedBefore + 1);
        // The chain has recovered and yet the report is still open: it waits for the user, not for
        // the fault to end.
        QVERIFY(Reports().OpenReport() != nullptr);
        // Ten failures with one report opened leave others that had to be dropped, and the
        // reporter counts them.
        QVERIFY(Reports().Dropped() > 0);
        Reports().OpenReport()->close();
        QTRY_VERIFY(Reports().OpenReport() == nullptr);
    }

    void failureRepeatingAfterItsReportIsClosedWaitsForATickThatWorks()
    {
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->Timer1->stop();
        bool Fail = false;
        Form->SetCursorQuery([&]() -> std::optional<TPoint> {
            if (Fail)
                return std::nullopt;
            return TPoint{50, 50};
        });
        Form->CBxFollowCursor->setChecked(true);
        // One tick by hand, then a turn of the event loop in which a report can appear.
        auto Tick = [&] {
            Form->Timer1Timer();
            QTest::qWait(0);
        };
        // Waits for the report to open before closing it, then until the reporter has let go of
        // it; a tick before that would still meet an open report.
        auto CloseReport = [this] {
            QTRY_VERIFY(Reports().OpenReport() != nullptr);
            Reports().OpenReport()->close();
            QTRY_VERIFY(Reports().OpenReport() == nullptr);
        };
        // A tick that works comes first, so the failure after it counts as new.
        Tick();
        const int OpenedBefore = Reports().Opened();
        Fail = true;
        Tick();
        CloseReport();
        // The window, say, is gone: every further tick fails the same way, and no box comes back.
        for (int I = 0; I < 5; ++I)
            Tick();
        QVERIFY(Reports().OpenReport() == nullptr);
        // One report for six failures, although it was closed after the first: closing alone does
        // not make the same failure reportable again.
        QCOMPARE(Reports().Opened(), OpenedBefore + 1);
        // Once a tick has worked, the same failure is news again.
        Fail = false;
        // This success is what ends the silence; without it the next failure would be swallowed
        // like the five before.
        Tick();
        Fail = true;
        Tick();
        CloseReport();
        QCOMPARE(Reports().Opened(), OpenedBefore + 2);
        Fail = false;
        Tick();
    }

    void exceptionInAHandlerIsReportedNotPropagated()
    {
        TErrorReporter &Reporter = Form->ErrorReporter();
        // The spy is set up before the throw so that it cannot miss the signal.
        QSignalSpy Opened(&Reporter, &TErrorReporter::ReportOpened);
        // The exception must end inside Guarded(): if it came out, the test would stop here.
        Reporter.Guarded([] { throw std::runtime_error("boom"); });
        QTRY_COMPARE(Opened.count(), 1);
        // The signal carries the exception's what() text.
        QCOMPARE(Opened.at(0).at(0).toString(), QStringLiteral("boom"));
        Reports().OpenReport()->close();
        QTRY_VERIFY(Reports().OpenReport() == nullptr);
    }

    void rightClickOpensThePopupMenu()
    {
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        // Sent to the native window rather than to a widget, so Qt itself finds the widget under
        // the point and makes the context-menu request from the click.
        QTest::mouseClick(Form->windowHandle(), Qt::RightButton, {}, QPoint(100, 200));
        // The pointer is tested first because the menu is only created by this first opening.
        QTRY_VERIFY(Form->PopupMenu1 != nullptr && Form->PopupMenu1->isVisible());
        QCOMPARE(Form->PopupMenu1->objectName(), QStringLiteral("PopupMenu1"));
        QCOMPARE(Form->PopupMenu1->font().family(), QStringLiteral("DejaVu Sans"));
        // Only the family is the program's choice; the point size is the one the application gives
        // a menu.
        QCOMPARE(Form->PopupMenu1->font().pointSizeF(), QApplication::font(Form->PopupMenu1).pointSizeF());
        QCOMPARE(Form->PopupMenu1->actions(),
                 (QList<QAction *>{Form->ShowZelgoInfos, Form->ShowMCPInfos, Form->ShowGTCInfos}));
        // Nothing is highlighted in a menu just opened, so Down picks the first item, and Return
        // unchecks ShowZelgoInfos and leaves its neighbour alone.
        QTest::keyClick(Form->PopupMenu1, Qt::Key_Down);
        QTest::keyClick(Form->PopupMenu1, Qt::Key_Return);
        QTRY_VERIFY(!Form->PopupMenu1->isVisible());
        QVERIFY(!Form->ShowZelgoInfos->isChecked());
        QVERIFY(Form->ShowMCPInfos->isChecked());
    }

    void tabAndSpaceWorkTheCheckBoxesLikeClicks()
    {
        Form->show();
        // Keyboard focus exists only in an active window; without this focusWidget() could stay
        // null.
        QApplication::setActiveWindow(Form.get());
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        // The first box in the tab order has the focus without any click.
        QTRY_COMPARE(QApplication::focusWidget(), Form->CBxFollowCursor);
        QTest::keyClick(Form->CBxFollowCursor, Qt::Key_Space);
        QVERIFY(Form->CBxFollowCursor->isChecked());
        QCOMPARE(Form->windowTitle(), QStringLiteral("Zelgo the Mouse!"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form->CBxFreeze);
        QTest::keyClick(Form->CBxFreeze, Qt::Key_Space);
        QVERIFY(Form->CBxFreeze->isChecked());
        QVERIFY(!Form->Timer1->isActive());
        QTest::keyClick(Form->CBxFreeze, Qt::Key_Space);
        QVERIFY(Form->Timer1->isActive());

        // Tab from the second box comes back to the first: these two are the only stops.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form->CBxFollowCursor);
    }

    void controlsHaveAccessibleNames()
    {
        // What a screen reader is told, whether the name was set or comes from the caption.
        const auto Name = [](QWidget *Control) {
            QAccessibleInterface *Accessible = QAccessible::queryAccessibleInterface(Control);
            // A control without an accessible interface gives an empty name, which fails the
            // comparison instead of crashing.
            return Accessible != nullptr ? Accessible->text(QAccessible::Name) : QString();
        };
        QCOMPARE(Name(Form->CBxFollowCursor), QStringLiteral("Follow to cursor"));
        QCOMPARE(Name(Form->CBxFreeze), QStringLiteral("Freeze!"));
        QCOMPARE(Name(Form->PBFrame), QStringLiteral("Animation"));
    }

    void snapsToTheWorkAreaEdges_data()
    {
        QTest::addColumn<QRect>("Frame");
        QTest::addColumn<QRect>("WorkArea");
        QTest::addColumn<QPoint>("Expected");
        // A screen of 1000 x 800 with a 40-pixel panel at the bottom, then at the other sides.
        const QRect Bottom(0, 0, 1000, 760);
        // The work area starts 30 pixels down and still ends at 30 + 770 = 800, the bottom of the
        // screen.
        const QRect Top(0, 30, 1000, 770);
        const QRect Left(50, 0, 950, 800);
        const QRect Right(0, 0, 960, 800);
        const QRect Free(0, 0, 1000, 800);
        QTest::newRow("far from every edge stays") << QRect(100, 100, 300, 200) << Bottom << QPoint(100, 100);
        // This row and the next two fix the limit: an edge snaps at less than SnapDistance and
        // stays at exactly SnapDistance.
        QTest::newRow("just inside the snap distance from the left snaps")
            << QRect(SnapDistance - 1, 100, 300, 200) << Bottom << QPoint(0, 100);
        QTest::newRow("the snap distance from the left stays")
            << QRect(SnapDistance, 100, 300, 200) << Bottom << QPoint(SnapDistance, 100);
        QTest::newRow("the snap distance from the bottom panel stays")
            << QRect(100, 560 - SnapDistance, 300, 200) << Bottom << QPoint(100, 560 - SnapDistance);
        QTest::newRow("just past the left snaps") << QRect(-5, 100, 300, 200) << Bottom << QPoint(0, 100);
        QTest::newRow("near the top snaps") << QRect(100, 3, 300, 200) << Bottom << QPoint(100, 0);
        // The right edge is at 695 + 300 = 995, 5 short of 1000, so the left goes to 1000 - 300 =
        // 700.
        QTest::newRow("near the right snaps") << QRect(695, 100, 300, 200) << Bottom << QPoint(700, 100);
        QTest::newRow("near the panel snaps to it") << QRect(100, 555, 300, 200) << Bottom << QPoint(100, 560);
        // The lower edge at 798 is 2 from the screen's end but 38 past the work area's 760, and
        // only the work area's edges attract.
        QTest::newRow("near the screen bottom is past the work area")
            << QRect(100, 598, 300, 200) << Bottom << QPoint(100, 598);
        QTest::newRow("near a free bottom snaps to the screen's") << QRect(100, 595, 300, 200) << Free
                                                                  << QPoint(100, 600);
        QTest::newRow("near a top panel snaps below it") << QRect(100, 36, 300, 200) << Top << QPoint(100, 30);
        QTest::newRow("just under a top panel snaps below it") << QRect(100, 24, 300, 200) << Top
                                                               << QPoint(100, 30);
        // What a window manager has snapped by itself to the same place is not moved again.
        QTest::newRow("flush with a top panel stays") << QRect(100, 30, 300, 200) << Top << QPoint(100, 30);
        QTest::newRow("flush with the bottom panel stays") << QRect(100, 560, 300, 200) << Bottom << QPoint(100, 560);
        QTest::newRow("near a left panel snaps beside it") << QRect(45, 100, 300, 200) << Left << QPoint(50, 100);
        QTest::newRow("near a right panel snaps beside it") << QRect(655, 100, 300, 200) << Right
                                                            << QPoint(660, 100);
        // Each axis snaps by itself: 52 goes to 50 and 34 to 30.
        QTest::newRow("the corner by two panels") << QRect(52, 34, 300, 200) << QRect(50, 30, 950, 770)
                                                  << QPoint(50, 30);
        // The lower edge at 768 is 8 past 760, but lining it up would push the top to -20; the
        // frame stays at -12.
        QTest::newRow("taller than the work area keeps its top in it")
            << QRect(100, -12, 300, 780) << Bottom << QPoint(100, -12);
        // Both edges are 5 off: the top at 25 against 30 and the bottom at 805 against 800. The
        // top wins, giving 30 and not 20.
        QTest::newRow("taller than below a top panel snaps its top, not its bottom")
            << QRect(100, 25, 300, 780) << Top << QPoint(100, 30);
        // The right edge at 995 is 5 from 1000, yet lining it up is no use to a frame wider than
        // the area, so the left stays at -15.
        QTest::newRow("wider than the work area keeps its left in it")
            << QRect(-15, 100, 1010, 200) << Bottom << QPoint(-15, 100);
    }
    void snapsToTheWorkAreaEdges()
    {
        QFETCH(QRect, Frame);
        QFETCH(QRect, WorkArea);
        QFETCH(QPoint, Expected);
        QCOMPARE(SnapToEdges(Frame, WorkArea, SnapDistance), Expected);
    }

    void snapsOnlyTheUsersMoves_data()
    {
        QTest::addColumn<std::vector<TMoveStep>>("Steps");
        constexpr Qt::WindowStates Normal = Qt::WindowNoState;
        constexpr Qt::WindowStates Maximised = Qt::WindowMaximized;
        constexpr Qt::WindowStates Minimised = Qt::WindowMinimized;
        constexpr Qt::WindowStates FullScreen = Qt::WindowFullScreen;
        // Names the third argument of StateStep in the rows below: the state has changed but the
        // window still has its old, work-area size.
        constexpr bool Sized = true;
        // Each order as the toolkit delivers it from the window managers named.
        QTest::newRow("a drag") << std::vector{ResizeAt(361, 266), MoveTo(300, 200, true), MoveTo(5, 200, true)};
        // The move ends where the resize just before it was reported, (250, 266), so it is part of
        // that resize and must not snap. In the row above the places differ, and the move counts
        // as a drag.
        QTest::newRow("a drag on the left edge") << std::vector{ResizeAt(250, 266), MoveTo(250, 266, false)};
        // openbox, kwin, mutter, metacity.
        QTest::newRow("maximising, the state first") << std::vector{
            ResizeAt(361, 266), StateStep(Normal, Maximised), MoveTo(0, 0, false), ResizeAt(362, 267),
            MoveTo(0, 0, false)};
        // xfwm4, icewm, fluxbox: the window is still normal as far as it has heard; the snap
        // asks the server, which has it maximised.
        QTest::newRow("maximising, the resize first") << std::vector{
            ResizeAt(5, 305), MoveTo(0, 0, true), StateStep(Normal, Maximised, Sized), MoveTo(0, 0, false)};
        // openbox (wmctrl): the moves before the resize still carry the maximised size.
        QTest::newRow("restoring, the state first") << std::vector{
            ResizeAt(362, 267), StateStep(Maximised, Normal, Sized), MoveTo(361, 266, false), MoveTo(0, 0, false),
            ResizeAt(361, 266), MoveTo(361, 266, false), MoveTo(5, 5, true)};
        // kwin, and openbox on a double click.
        QTest::newRow("restoring, the state first, then resize and move") << std::vector{
            StateStep(Maximised, Normal, Sized), ResizeAt(0, 0), MoveTo(400, 300, true), MoveTo(5, 5, true)};
        // xfwm4, mutter, metacity, icewm.
        QTest::newRow("restoring, the resize first") << std::vector{
            StateStep(Normal, Maximised), ResizeAt(0, 0), ResizeAt(0, 0), MoveTo(400, 300, false),
            StateStep(Maximised, Normal), MoveTo(5, 5, true)};
        // fluxbox: a move at the maximised size, the state, then the resize.
        QTest::newRow("restoring, a move, the state, the resize") << std::vector{
            MoveTo(0, 0, false), StateStep(Maximised, Normal, Sized), ResizeAt(0, 0), MoveTo(0, 300, true)};
        // Full screen has ended but the window is still large, so the move to (3, 3) is not the
        // user's; the same move snaps once the resize has arrived.
        QTest::newRow("full screen and back, the state first") << std::vector{
            StateStep(Normal, FullScreen), MoveTo(0, 0, false), ResizeAt(0, 0), StateStep(FullScreen, Normal, Sized),
            MoveTo(3, 3, false), ResizeAt(361, 266), MoveTo(3, 3, true)};
        // xfwm4, icewm.
        QTest::newRow("full screen and back, the resize first") << std::vector{
            ResizeAt(305, 34), MoveTo(0, 0, true), StateStep(Normal, FullScreen, Sized), ResizeAt(-5, -29),
            MoveTo(300, 5, false), StateStep(FullScreen, Normal), MoveTo(7, 400, true)};
        // fluxbox deletes the state's property as it ends full screen, which the toolkit misses;
        // the window reads the property itself and tells the gate, before or after the resize.
        QTest::newRow("full screen ended unbeknown to the toolkit, before the resize") << std::vector{
            StateStep(Normal, FullScreen), ResizeAt(0, 0), MoveTo(0, -19, false), StateStep(FullScreen, Normal, Sized),
            ResizeAt(0, -19), MoveTo(361, 266, true)};
        // Here the resize came before the state, so the state step is not marked Sized and the
        // very next move may snap.
        QTest::newRow("full screen ended unbeknown to the toolkit, after the resize") << std::vector{
            StateStep(Normal, FullScreen), ResizeAt(0, 0), ResizeAt(0, -19), MoveTo(361, 266, false),
            StateStep(FullScreen, Normal), MoveTo(7, 300, true)};
        // The toolkit's own word on a change the window has read already changes nothing.
        QTest::newRow("a restore heard twice") << std::vector{
            StateStep(Normal, Maximised), ResizeAt(0, 0), StateStep(Maximised, Normal, Sized), StateStep(Normal, Normal),
            MoveTo(5, 5, false), ResizeAt(400, 300), MoveTo(5, 5, true)};
        // Nothing resizes the window after these: the next drag is the user's.
        QTest::newRow("minimised and back") << std::vector{ResizeAt(361, 266), StateStep(Normal, Minimised),
                                                           MoveTo(5, 5, false), StateStep(Minimised, Normal),
                                                           MoveTo(5, 5, true)};
        // The maximised flag stays set under the minimised one. Coming back from minimised
        // therefore leaves a maximised window, whose moves do not snap until it is restored.
        QTest::newRow("minimised while maximised and back") << std::vector{
            ResizeAt(0, 0), StateStep(Maximised, Maximised | Minimised), StateStep(Maximised | Minimised, Maximised),
            MoveTo(5, 5, false), ResizeAt(400, 300), StateStep(Maximised, Normal), MoveTo(5, 5, true)};
    }
    void snapsOnlyTheUsersMoves()
    {
        QFETCH(std::vector<TMoveStep>, Steps);
        TSnapGate Gate;
        // The rows start from a window whose opening placement is over.
        Gate.CentringDone();
        // The steps go to one gate in order, because its answer to a move depends on the states
        // and resizes it heard before.
        for (std::size_t I = 0; I < Steps.size(); ++I) {
            const TMoveStep &Step = Steps[I];
            if (Step.Kind == TMoveStep::State)
                Gate.StateChanged(Step.From, Step.To, Step.Flag);
            else if (Step.Kind == TMoveStep::Resize)
                Gate.Resized(Step.At);
            else
                QVERIFY2(Gate.MoveSnaps(Step.At) == Step.Flag, qPrintable(QStringLiteral("step %1").arg(I)));
        }
    }

    void centresTheFrameOnItsScreen_data()
    {
        QTest::addColumn<QRect>("Screen");
        QTest::addColumn<QSize>("Outer");
        QTest::addColumn<QPoint>("Expected");
        // (1280 - 564) / 2 = 358, and (1024 - 501) / 2 = 261.5 is cut to 261.
        QTest::newRow("stored outer size") << QRect(0, 0, 1280, 1024) << QSize(564, 501) << QPoint(358, 261);
        QTest::newRow("a frame of its own") << QRect(0, 0, 1280, 1024) << QSize(558, 492) << QPoint(361, 266);
        QTest::newRow("odd remainders truncate") << QRect(0, 0, 1281, 1025) << QSize(558, 492) << QPoint(361, 266);
        // The offset within the monitor is the same 358, added to its left edge: 1280 + 358 =
        // 1638.
        QTest::newRow("the second of two monitors") << QRect(1280, 0, 1280, 1024) << QSize(564, 501)
                                                    << QPoint(1638, 261);
        // The difference 320 - 564 is negative; the frame goes to the screen's corner instead of
        // beyond it.
        QTest::newRow("a screen smaller than the window") << QRect(0, 0, 320, 240) << QSize(564, 501) << QPoint(0, 0);
        // Built from two corners because that yields a negative width and height, which a centring
        // formula must survive.
        QTest::newRow("a screen of no sensible size") << QRect(QPoint(0, 0), QPoint(-2000000000, -2000000000))
                                                      << QSize(564, 501) << QPoint(0, 0);
        // From 0 to INT_MAX - 1 inclusive is a width of INT_MAX, the largest an int can hold, so
        // an intermediate sum above it would overflow.
        QTest::newRow("a screen as wide as can be") << QRect(QPoint(0, 0), QPoint(INT_MAX - 1, INT_MAX - 1))
                                                    << QSize(564, 501)
                                                    << QPoint((INT_MAX - 564) / 2, (INT_MAX - 501) / 2);
    }
    void centresTheFrameOnItsScreen()
    {
        QFETCH(QRect, Screen);
        QFETCH(QSize, Outer);
        QFETCH(QPoint, Expected);
        QCOMPARE(CentredFramePosition(Screen, Outer), Expected);
    }

    void bringsBackAFrameMostlyOffTheScreens_data()
    {
        QTest::addColumn<QRect>("Frame");
        QTest::addColumn<QList<QRect>>("Areas");
        QTest::addColumn<QPoint>("Expected");  // the frame's own corner when it stays
        const QList<QRect> One{QRect(0, 0, 800, 600)};
        const QList<QRect> Two{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)};
        QTest::newRow("inside stays") << QRect(100, 100, 558, 492) << One << QPoint(100, 100);
        // 800 - 521 = 279 of the 558 columns are visible, exactly half, and that is still enough
        // to stay.
        QTest::newRow("half out stays") << QRect(521, 0, 558, 492) << One << QPoint(521, 0);
        // Only 100 x 100 pixels show; the frame is moved just far enough to fit, to (242, 108).
        QTest::newRow("mostly out to the right comes back")
            << QRect(700, 500, 558, 492) << One << QPoint(800 - 558, 600 - 492);
        QTest::newRow("mostly out to the top left comes back") << QRect(-500, -400, 558, 492) << One << QPoint(0, 0);
        // Nearly all of the frame is visible, but a top edge above the area is reason enough to
        // move it.
        QTest::newRow("top edge above the area comes down") << QRect(100, -12, 558, 492) << One << QPoint(100, 0);
        // Lining up the bottom would put the top at 600 - 700 = -100, so the top edge takes
        // precedence and goes to 0.
        QTest::newRow("taller than the area goes to its top") << QRect(700, 300, 558, 700) << One
                                                              << QPoint(800 - 558, 0);
        // 280 columns are on the first monitor and 278 on the second: the visible parts are added
        // up over all areas.
        QTest::newRow("across two monitors stays") << QRect(1000, 100, 558, 492) << Two << QPoint(1000, 100);
        QTest::newRow("mostly off the right monitor comes back to it")
            << QRect(2300, 700, 558, 492) << Two << QPoint(2560 - 558, 1024 - 492);
        // Only the left is corrected, to 722; the height of 300 already fits and is kept.
        QTest::newRow("on a monitor that is gone goes to the one left")
            << QRect(1600, 300, 558, 492) << QList<QRect>{QRect(0, 0, 1280, 1024)} << QPoint(1280 - 558, 300);
    }
    void bringsBackAFrameMostlyOffTheScreens()
    {
        QFETCH(QRect, Frame);
        QFETCH(QList<QRect>, Areas);
        QFETCH(QPoint, Expected);
        const std::vector<QRect> On(Areas.begin(), Areas.end());
        // An empty result means that the frame may stay, so the rows for that case name its own
        // corner.
        QCOMPARE(BroughtBackOnScreen(Frame, On).value_or(Frame.topLeft()), Expected);
    }

    void readsTheServersFrameInTheLogicalPixelsOfItsScreen_data()
    {
        QTest::addColumn<QRect>("Device");
        QTest::addColumn<QRect>("Expected");
        QTest::newRow("on the first monitor, at ratio 1") << QRect(100, 200, 558, 492) << QRect(100, 200, 558, 492);
        // The second monitor is 1280 x 1024 device pixels at ratio 2, its top left at (1280, 0).
        QTest::newRow("on the second, about its own top left") << QRect(1600, 300, 558, 492)
                                                               << QRect(1440, 150, 279, 246);
        QTest::newRow("at the second's top left") << QRect(1280, 0, 568, 494) << QRect(1280, 0, 284, 247);
        // The top left alone picks the monitor: the frame reaches to 1558, well into the second,
        // but is read at the first one's ratio of 1.
        QTest::newRow("across both, by its top left") << QRect(1000, 100, 558, 492) << QRect(1000, 100, 558, 492);
        // 900 is beyond the logical height of 512 but within the 1024 device pixels, so the lookup
        // has to multiply by the ratio. The result is 1280 + 120 / 2 = 1340 and 900 / 2 = 450.
        QTest::newRow("below the second's logical height, still on it") << QRect(1400, 900, 100, 100)
                                                                         << QRect(1340, 450, 50, 50);
        // Off every monitor: as the window's own screen, the second, maps it.
        QTest::newRow("off them all") << QRect(2600, -40, 100, 100) << QRect(1940, -20, 50, 50);
    }
    void readsTheServersFrameInTheLogicalPixelsOfItsScreen()
    {
        QFETCH(QRect, Device);
        QFETCH(QRect, Expected);
        // Each screen is given by its logical size and ratio, while its top left is the same point
        // in both systems: 640 x 512 at ratio 2 covers 1280 x 1024 device pixels.
        const std::vector<TScreenScale> Screens{{QRect(0, 0, 1280, 1024), 1}, {QRect(1280, 0, 640, 512), 2}};
        // The last argument is the screen to fall back on when the point lies on none.
        QCOMPARE(InLogicalPixels(Device, ScreenAtDevicePoint(Device.topLeft(), Screens, Screens[1])), Expected);
    }

    void placesTheFrameFromTheCornerTheCommandLineNames_data()
    {
        QTest::addColumn<QStringList>("Arguments");
        QTest::addColumn<QPoint>("Expected");  // (-1, -1) when the place is the toolkit's own
        QTest::newRow("from the top left is the toolkit's") << QStringList{"zelgo", "-geometry", "+10+20"} << QPoint(-1, -1);
        // Offsets with a minus count from the far edges to the frame's: 1280 - 558 - 10 = 712 and
        // 1024 - 492 - 20 = 512.
        QTest::newRow("from the bottom right") << QStringList{"zelgo", "-geometry", "-10-20"} << QPoint(712, 512);
        // The size in the argument does not enter the sum: the frame passed in stays 558 wide, so
        // the left is 1280 - 558 = 722. The two axes may count from different edges.
        QTest::newRow("from the right, size first") << QStringList{"zelgo", "-geometry", "400x300-0+5"}
                                                    << QPoint(722, 5);
        QTest::newRow("from the bottom only") << QStringList{"zelgo", "--geometry", "+7-0"} << QPoint(7, 532);
        // The later value replaces the earlier one even though it leaves nothing for the program
        // to do.
        QTest::newRow("the last one counts") << QStringList{"zelgo", "-geometry", "-1-1", "-geometry", "+3+4"}
                                             << QPoint(-1, -1);
        QTest::newRow("a size alone") << QStringList{"zelgo", "-geometry", "400x300"} << QPoint(-1, -1);
        QTest::newRow("no value") << QStringList{"zelgo", "-geometry"} << QPoint(-1, -1);
        // The number does not fit an int; the whole value is ignored, not clamped.
        QTest::newRow("an offset out of range") << QStringList{"zelgo", "-geometry", "-99999999999-1"}
                                                << QPoint(-1, -1);
    }
    void placesTheFrameFromTheCornerTheCommandLineNames()
    {
        QFETCH(QStringList, Arguments);
        QFETCH(QPoint, Expected);
        std::vector<std::string> Given;
        for (const QString &A : Arguments)
            Given.push_back(A.toStdString());
        // Empty when the arguments name no right or bottom edge, which the next statement turns
        // into (-1, -1).
        const auto Corner = CornerPlaceIn(Given);
        // A frame of 558 x 492 on a screen of 1280 x 1024.
        const QPoint At = Corner ? CornerPlaceOn(*Corner, QRect(0, 0, 1280, 1024), QSize(558, 492)) : QPoint(-1, -1);
        QCOMPARE(At, Expected);
    }

    void cannotGrowPastTheDesktop()
    {
        // The tests' desktop is one screen of 1280 x 1024.
        Form->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
        Form->resize(32767, 32767);
        // Polled, because the window system may apply the new size only after resize() has
        // returned.
        QTRY_COMPARE(Form->size(), QSize(1280, 1024));
        QCOMPARE(Form->PBFrame->size(), QSize(1280, 1024));
    }

private:
    // Made anew at each call from the present form's reporter, so it must not be called when there
    // is no form.
    TErrorReporterSeam Reports() const { return {Form->ErrorReporter()}; }

    // Null from cleanup() until the next init().
    std::unique_ptr<TFAnim> Form;
    // Paint signals of the present form's paint box since the last time a test set it to zero.
    int Paints = 0;
    QString DefaultTitle;
    QString TitleBefore;
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included after it.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
