#include "StartupChecks.h"

#include "Layout.h"
#include "StartFailure.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace {

const char *const ProgramName = "zelgo";
constexpr int BadSettingStatus = 2;
constexpr int NoDisplayStatus = 1;

// The settings that feed a screen's pixel ratio, named when the ratio is refused.
const char *const RatioSettings[] = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"};

std::string Number(double Value)
{
    char Text[32];
    std::snprintf(Text, sizeof Text, "%g", Value);
    return Text;
}


// "A=1, B=2" for those of Names that are set, or Otherwise when none is.
std::string SettingsInForce(const char *const (&Names)[3], const char *Otherwise)
{
    std::string Out;
    for (const char *Name : Names) {
        const char *Value = std::getenv(Name);
        if (Value != nullptr && *Value != '\0')
            Out += (Out.empty() ? "" : ", ") + std::string(Name) + "=" + Value;
    }
    return Out.empty() ? Otherwise : Out;
}

[[noreturn]] void Refuse(const std::string &Line, int Status)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName, Line.c_str());
    // Quick exit: this may run inside the toolkit's half-made application object, or beside
    // it, whose static objects must not be torn down from here.
    std::_Exit(Status);
}


struct THeldMessage {
    QtMsgType Type;
    std::string File, Function, Category;
    int Line;
    QString Text;
};

std::mutex HeldLock;
std::vector<THeldMessage> Held;
QtMessageHandler Passed = nullptr;
TStartChoice Choice;

std::vector<std::string> HeldTexts()
{
    const std::lock_guard Lock(HeldLock);
    std::vector<std::string> Texts;
    for (const THeldMessage &M : Held)
        Texts.push_back(M.Text.toStdString());
    return Texts;
}

void HoldWhileStarting(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    if (Type == QtFatalMsg)
        Refuse(StartFailure(Choice, HeldTexts(), Text.toStdString()), NoDisplayStatus);
    const std::lock_guard Lock(HeldLock);
    Held.push_back(THeldMessage{Type, Context.file ? Context.file : "", Context.function ? Context.function : "",
                                Context.category ? Context.category : "", Context.line, Text});
}

// Ends the program when the platform has not come up in time: a display that accepts the
// connection and never answers would otherwise keep it waiting for ever, without a word.
std::mutex WatchLock;
std::condition_variable WatchWake;
bool PlatformUp = false;
std::thread Watchdog;

void WatchTheStart()
{
    std::unique_lock Lock(WatchLock);
    if (!WatchWake.wait_for(Lock, std::chrono::seconds(AnswerSeconds), [] { return PlatformUp; }))
        Refuse(SilentDisplay(Choice, HeldTexts()), NoDisplayStatus);
}

void CheckPixelRatios()
{
    for (const QScreen *Screen : QGuiApplication::screens()) {
        const double Ratio = Screen->devicePixelRatio();
        if (!UsablePixelRatio(Ratio))
            Refuse("the screen's pixel ratio " + Number(Ratio) + " is not one this program can draw at (" +
                       Number(MinPixelRatio) + " to " + Number(MaxPixelRatio) + "); it comes from " +
                       SettingsInForce(RatioSettings, "the display's own settings"),
                   BadSettingStatus);
    }
}

// At a large pixel ratio a small screen is smaller still in logical pixels, and the window,
// held to its smallest size, would not fit: the check boxes would be cut off.
void CheckScreenRoom()
{
    for (const QScreen *Screen : QGuiApplication::screens()) {
        const QSize Room = Screen->geometry().size();
        if (Room.width() < SmallestClientSize.width() || Room.height() < SmallestClientSize.height())
            Refuse("the screen's pixel ratio " + Number(Screen->devicePixelRatio()) + " leaves it " +
                       std::to_string(Room.width()) + " x " + std::to_string(Room.height()) +
                       " pixels, too few for the window, which needs " +
                       std::to_string(SmallestClientSize.width()) + " x " +
                       std::to_string(SmallestClientSize.height()) + "; it comes from " +
                       SettingsInForce(RatioSettings, "the display's own settings"),
                   BadSettingStatus);
    }
}

// A screen that comes or changes after the start is held to the same ratios: the window could
// be moved onto it, and each image drawn at its ratio would grow as it would have at start.
void WatchScreen(const QScreen *Screen)
{
    QObject::connect(Screen, &QScreen::geometryChanged, qGuiApp, CheckPixelRatios);
    QObject::connect(Screen, &QScreen::logicalDotsPerInchChanged, qGuiApp, CheckPixelRatios);
    QObject::connect(Screen, &QScreen::physicalDotsPerInchChanged, qGuiApp, CheckPixelRatios);
}

// The toolkit's Wayland platform says so when the compositor offers none of the shells it can
// put a window in, and runs on without one: the program ends instead, as on any platform that
// cannot show its window.
bool NoShellSeen = false;

// "xdg-shell, wl-shell" from the toolkit's "... the following shells QList("xdg-shell", "wl-shell")".
std::string ShellsIn(const QString &Text)
{
    std::string Out;
    const QStringList Parts = Text.section(QLatin1Char('('), 1).split(QLatin1Char('"'));
    for (int I = 1; I < Parts.size(); I += 2)
        Out += (Out.empty() ? "" : ", ") + Parts[I].toStdString();
    return Out;
}

void WatchForShell(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    const bool Wayland = Context.category != nullptr && std::string_view(Context.category) == "qt.qpa.wayland";
    if (Wayland && Text.startsWith(QLatin1String("Loading shell integration failed"))) {
        NoShellSeen = true;
        return;
    }
    if (Wayland && NoShellSeen && Text.startsWith(QLatin1String("Attempted to load the following shells")))
        Refuse(NoWaylandShell(Choice, ShellsIn(Text)), NoDisplayStatus);
    if (NoShellSeen)
        Refuse(NoWaylandShell(Choice, ""), NoDisplayStatus);
    Passed(Type, Context, Text);
}

// Runs inside the application object's constructor, once the platform is up.
void Started()
{
    {
        const std::lock_guard Lock(WatchLock);
        PlatformUp = true;
    }
    WatchWake.notify_one();
    Watchdog.join();
    CheckPixelRatios();
    CheckScreenRoom();
    for (const QScreen *Screen : QGuiApplication::screens())
        WatchScreen(Screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, [](const QScreen *Screen) {
        WatchScreen(Screen);
        CheckPixelRatios();
    });
    qInstallMessageHandler(WatchForShell);
    std::vector<THeldMessage> Messages;
    {
        const std::lock_guard Lock(HeldLock);
        Messages.swap(Held);
    }
    for (const THeldMessage &M : Messages) {
        const QMessageLogContext Context(M.File.c_str(), M.Line, M.Function.c_str(), M.Category.c_str());
        WatchForShell(M.Type, Context, M.Text);
    }
}

}  // namespace

std::optional<std::string> ScaleFactorProblem(const char *Value)
{
    if (Value == nullptr || *Value == '\0')
        return std::nullopt;
    bool Ok = false;
    // Read as the toolkit reads it.
    const double Factor = QByteArray(Value).toDouble(&Ok);
    if (Ok && UsablePixelRatio(Factor))
        return std::nullopt;
    return "QT_SCALE_FACTOR=" + std::string(Value) + " is not a usable scale factor: it must be a number from " +
           Number(MinPixelRatio) + " to " + Number(MaxPixelRatio);
}

bool UsablePixelRatio(double Ratio) { return Ratio >= MinPixelRatio && Ratio <= MaxPixelRatio; }


void CheckStartup(int Argc, const char *const *Argv)
{
    if (const auto Problem = ScaleFactorProblem(std::getenv("QT_SCALE_FACTOR")))
        Refuse(*Problem, BadSettingStatus);
    Choice = ReadStartChoice(Argc, Argv);
    // Checked here because the Wayland client library says it on standard error itself.
    if (const auto Problem = WaylandProblem(Choice))
        Refuse(*Problem, NoDisplayStatus);
    Passed = qInstallMessageHandler(HoldWhileStarting);
    Watchdog = std::thread(WatchTheStart);
    qAddPreRoutine(Started);
}
