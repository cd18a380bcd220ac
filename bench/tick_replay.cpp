// The program's own window and tick, driven from a fixed seed and a scripted counter, so that
// two builds tick and paint the same sequence and callgrind can set their instructions side
// by side:
//   (no option)  red-dot mode, the chain in motion;
//   --rest       cursor mode, the cursor held still inside, the chain landed, the
//                performance line changing on three ticks of eight.
// After WarmUpTicks, each of MeasuredTicks ticks runs inside ReplayedTick, the function to
// collect in (valgrind --tool=callgrind --toggle-collect=ReplayedTick); then it quits.

#include "Appearance.h"
#include "Main.h"
#include "PaintBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace {

constexpr int Interval = 40;
constexpr int WarmUpTicks = 150;  // long enough for the chain to land at the held cursor
constexpr int MeasuredTicks = 250;
constexpr std::uint64_t Seed = 2026;
constexpr TPoint HeldCursor{278, 233};

// A tick reads the counter twice, at its start and for the performance line: the second read
// is one ms later on three ticks of eight, about as often as on a real machine.
std::uint32_t Counter = 100000;
int Reads = 0;
int Ticks = 0;

std::uint32_t ScriptedCount()
{
    if (Reads++ % 2 == 0) {
        Counter += Interval;
        ++Ticks;
        return Counter;
    }
    return Counter + (Ticks % 8 < 3 ? 1 : 0);
}

}  // namespace

// Out of line and named plainly, for callgrind to collect in.
extern "C" __attribute__((noinline)) void ReplayedTick(TFAnim *Form)
{
    Form->Timer1Timer();
    asm volatile("");  // keeps the call a call
}

int main(int argc, char *argv[])
{
    QApplication Application(argc, argv);
    const TFonts Fonts = TFonts::FromInstalled();
    const bool Rest = QCoreApplication::arguments().contains(QStringLiteral("--rest"));

    TFAnim Form(Fonts);
    Form.Timer1->stop();
    Form.show();
    TScene &Scene = Form.Scene();
    Scene.TickCount = &ScriptedCount;
    Scene.Random.RandSeed(Seed);
    Scene.SetUpScene(Form.PBFrame->width(), Form.PBFrame->height());
    if (Rest) {
        Form.SetCursorQuery([] { return std::optional<TPoint>(HeldCursor); });
        Form.CBxFollowCursor->setChecked(true);
    }

    int Done = 0;
    QTimer Timer;
    Timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Timer, &QTimer::timeout, &Form, [&] {
        if (++Done <= WarmUpTicks)
            Form.Timer1Timer();
        else
            ReplayedTick(&Form);
        if (Done == WarmUpTicks + MeasuredTicks)
            QCoreApplication::quit();
    });
    Timer.start(Interval);
    return Application.exec();
}
