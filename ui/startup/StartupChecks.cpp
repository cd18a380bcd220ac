#include "StartupChecks.h"

#include "ScreenChecks.h"
#include "StartSettings.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <system_error>

#include <unistd.h>

std::atomic<TStartup *> TStartup::Running = nullptr;
static_assert(std::atomic<TStartup *>::is_always_lock_free);

TStartup::TStartup(int Argc, const char *const *Argv, TRefusal &Refusal) : Refusal(Refusal)
{
    Choice = ReadStartChoice(Argc, Argv);
    CheckSettings();
    Running = this;
    Held.Begin([](QtMsgType Type, const QMessageLogContext &Context, const QString &Text) {
        Running.load()->Read(Type, Context, Text);
    });
    std::atexit([] {
        if (TStartup *Start = Running)
            Start->EndingUnshown();
    });
    StartWatching();
    qAddPreRoutine([] { Running.load()->PlatformCameUp(); });
}

TStartup::~TStartup()
{
    Watch.StopCatchingCrashes();
    Held.PassOn();
    Running = nullptr;
}

void TStartup::Refuse(const TRefusalLine &Line)
{
    // The first refusal's way out ends the process; one that came second waits for it.
    Refusal.Refuse(Line);
    for (;;)
        pause();
}

void TStartup::CheckSettings()
{
    if (const char *Factor = std::getenv("QT_SCALE_FACTOR"); !UsableScaleFactor(Factor))
        Refuse(BadScaleFactor(Factor));
    if (const auto Limit = FilesShort(FewestFilesToStart, FilesCountedAtStart))
        Refuse(FilesExhausted(*Limit));
    if (Choice.StyleSheet)
        if (const auto Fault = StyleSheetFault(*Choice.StyleSheet))
            Refuse(BadStyleSheet(*Choice.StyleSheet, *Fault));
    // Checked here because the Wayland client library says it on standard error itself.
    if (const auto Problem = WaylandProblem(Choice))
        Refuse(*Problem);
}

void TStartup::StartWatching()
{
    // A system that will not start a thread (a user at the limit of processes) would also
    // leave the toolkit waiting for ever on threads of its own that never start (its D-Bus
    // link): that is said before it tries.
    try {
        Watch.WatchForSilence([this] { Refuse(SilentDisplay(Choice, FailedAttempts(Held.Texts()))); });
        if (TriesXFirst(Choice))
            Watch.HoldXLink(Choice.XDisplay);
    } catch (const std::system_error &Error) {
        Refuse(NoThread(Error.code().message()));
    }
    if (TriesXFirst(Choice))
        Watch.CatchCrashes(AsPrinted(LostXLink(Choice).Text), [](int) { Running.load()->Watch.Crashed(); });
}

void TStartup::Read(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    const bool Starting = !Watch.PlatformIsUp();
    if (Type == QtFatalMsg && Watch.XLinkLost())
        Refuse(LostXLink(Choice));
    if (Type == QtFatalMsg && Starting) {
        const TRefusalLine Failure = StartFailure(Choice, ReadFailedStart(Held.Texts(), Text.toStdString()));
        const auto Limit = FilesShort(FilesToStart, FilesCountedAtFailure);
        Refuse(Limit ? FilesExhausted(*Limit) : Failure);
    }
    // The Wayland plugin ends the process without a return as soon as it has said this, from
    // its own thread, also once the platform is up and the window is being made.
    if (SaysWaylandConnectionBroke(Text.toStdString()))
        Refuse(LostWaylandConnection(Choice, FirstLine(Text.toStdString())));
    if (const auto Tried = Shells.NoShell(Context.category, Text))
        Refuse(NoWaylandShell(Choice, *Tried));
    if (Type == QtFatalMsg || MayBeFatal(Type)) {
        Held.PassOn();
        Held.Pass(Type, Context, Text);
        return;
    }
    Held.Hold(Type, Context, Text);
}

// Runs inside the application object's constructor, once the platform is up.
void TStartup::PlatformCameUp()
{
    Watch.PlatformCameUp();
    if (const auto Problem = NoScreenProblem(Choice, Held.Texts()))
        Refuse(*Problem);
    if (const auto Problem = DepthProblem())
        Refuse(*Problem);
    if (const auto Problem = VisualProblem(Choice))
        Refuse(*Problem);
    if (const auto Problem = ScreenProblem())
        Refuse(*Problem);
}

// The toolkit ends the process itself on some failures (a lost X link, a broken Wayland
// connection): what it said on the way is its only account of them.
void TStartup::EndingUnshown()
{
    if (!Held.Holding())
        return;
    if (Watch.XLinkLost())
        Refuse(LostXLink(Choice));
    Held.PassOn();
}

void TStartup::WindowShown(const QWidget &Window)
{
    const QWindow *Handle = Window.windowHandle();
    if (Handle == nullptr || Handle->handle() == nullptr || ShowsNoPlainWindow(Held.Texts()))
        Refuse(CannotShowWindow(PlatformName(), Choice));
    // What the toolkit said until now is no longer a failed start's: it is passed on.
    Watch.StopCatchingCrashes();
    Watch.WindowShown();
    Held.PassOn();
}
