#include "StartupChecks.h"

#include "QuietXConnect.h"
#include "InstalledFonts.h"
#include "ScreenChecks.h"
#include "SessionBus.h"
#include "SettingChecks.h"
#include "StartNoise.h"
#include "StartLimits.h"
#include "StartSettings.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QWidget>
#include <QWindow>

#include <csignal>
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
    if (const auto Problem = SettingProblem(Choice))
        Refuse(*Problem);
    KeepOffASilentBus();
    PassUnreachableWayland();
}

// Before the toolkit reads the environment.
void TStartup::PassUnreachableWayland()
{
    if (const auto Rest = PlatformsPastUnreachableWayland(Choice, LongestSocketPath())) {
        setenv("QT_QPA_PLATFORM", Rest->c_str(), 1);
        Choice.PlatformSource = "QT_QPA_PLATFORM";
        Choice.PlatformList = *Rest;
        Choice.Platforms = PlatformNames(*Rest);
    }
}

// The accessibility bridge waits on the session bus with no bound while the window's widgets
// are made. Before any thread of the program's or the toolkit's: the environment changes here.
void TStartup::KeepOffASilentBus()
{
    if (const auto Bus = SilentSessionBus(AnswerSeconds)) {
        WriteToStandardError(AsPrinted(SilentBusNotice(Bus->Address, Bus->Source)));
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
}

void TStartup::StartWatching()
{
    // A write on an X link that stopped taking them (the program's own connection, the
    // toolkit's) then fails, and the link is said to be lost, rather than the process ending
    // by a signal without a word; for the whole run, as a link may stop at any time.
    std::signal(SIGPIPE, SIG_IGN);
    // A system that will not start a thread (a user at the limit of processes) would also
    // leave the toolkit waiting for ever on threads of its own that never start (its D-Bus
    // link): that is said before it tries.
    try {
        // First: nothing else may write on standard error while it is caught.
        if (TriesXFirst(Choice))
            ConnectXFirst();
        // A display that took the program's connection and dropped it, and then left the
        // toolkit's unanswered, lost the link during the start.
        Watch.WatchForSilence([this] {
            Refuse(OwnXLinkFailed ? LostXLink(Choice) : SilentDisplay(Choice, FailedAttempts(Held.Texts())));
        });
    } catch (const std::system_error &Error) {
        Refuse(NoThread(Error.code().message()));
    }
    if (TriesXFirst(Choice)) {
        Watch.CatchCrashes(AsPrinted(LostXLink(Choice).Text), [](int) { Running.load()->Watch.Crashed(); });
        CatchXlibsLinkBreak();
    }
}

// The toolkit's X connection is made only once the program's own was let in: a server's
// refusal is said once, in the program's words.
void TStartup::ConnectXFirst()
{
    const TXAnswer Answer = ConnectQuietly(Choice.XDisplay, AnswerSeconds);
    if (!Answer.Answered)
        Refuse(SilentDisplay(Choice, 0));
    if (!Answer.Refusal.empty())
        Refuse(XRefused(Choice, PrintableReason(Answer.Refusal)));
    // Failed, the toolkit's connection is still watched for silence: where no server listens it
    // fails at once and says so, where the link broke it may wait for ever.
    if (Answer.Connection == nullptr)
        OwnXLinkFailed = true;
    else
        Watch.HoldXLink(Answer.Connection);
}

void TStartup::Read(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    // Said before Xlib's own lines and its exit: the program's line is the one.
    if (SaysXLinkBroke(Text.toStdString()))
        Refuse(LostXLink(Choice));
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
    // First: a ratio too large leaves a screen with no size, and the ratio is the cause.
    if (const auto Problem = ScreenProblem())
        Refuse(*Problem);
    if (const auto Problem = NoScreenProblem(Choice, Held.Texts()))
        Refuse(*Problem);
    if (const auto Problem = DepthProblem())
        Refuse(*Problem);
    if (const auto Problem = VisualProblem(Choice))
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
    // Of a start that came up, the toolkit's account of a harmless detour (a platform tried
    // before, a runtime folder the window does not use, an old RandR) is kept back; a style it
    // did not find is said in one line.
    const std::size_t First = FirstAfterFailedPlatforms(Held.Texts());
    Held.PassOn([First](std::size_t Index, const std::string &Text) {
        if (const auto Missing = MissingStyle(Text))
            WriteToStandardError(AsPrinted(MissingStyleNotice(Missing->Style, Missing->Available)));
        return Index >= First && !ChangesNothing(Text) && !MissingStyle(Text);
    });
    // The toolkit draws every text as empty boxes then, and says nothing.
    if (!AnyFontInstalled(QFontDatabase::families()))
        WriteToStandardError(AsPrinted(NoFontsNotice()));
}

// Last: Xlib's header defines names that clash with the toolkit's.
#include <X11/Xlib.h>

// Xlib's own handler prints its lines and exits when the link breaks while the toolkit opens
// the display; the toolkit puts in its own once the display is open, and says so in a message.
void TStartup::CatchXlibsLinkBreak()
{
    XSetIOErrorHandler([](Display *) -> int {
        TStartup *Start = Running;
        Start->Refuse(LostXLink(Start->Choice));
    });
}
