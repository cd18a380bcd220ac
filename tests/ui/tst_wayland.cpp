#include "Harness.h"

#include "Appearance.h"
#include "CursorQuery.h"
#include "Scene.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QTest>

#include <memory>

// On a Wayland compositor with no pointer over the window: the cursor cannot be seen there, so
// cursor mode sends the chain to the centre.
class TestWayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
                 qPrintable(QGuiApplication::platformName()));
    }

    void cursorModeWithNoPointerOverTheWindowGoesToTheCentre()
    {
        TFAnim Form(TestFonts());
        Form.Timer1->stop();
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        const std::optional<TPoint> Cursor = QueryClientCursor(Form);
        QVERIFY(Cursor.has_value());
        QVERIFY(!InsideRect(*Cursor, TRect{0, 0, Form.PBFrame->width(), Form.PBFrame->height()}));

        Form.Scene().Chasers[0].X = 10;
        Form.Scene().Chasers[0].Y = 10;
        Form.CBxFollowCursor->setChecked(true);
        for (int Tick = 0; Tick < 100; ++Tick)
            Form.Timer1Timer();
        QCOMPARE(Form.Scene().MCP, (TPoint{278, 233}));
        QVERIFY(Form.Scene().Chasers[0].IsAt(Form.Scene().MCP));
    }
};

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
