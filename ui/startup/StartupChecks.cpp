#include "StartupChecks.h"

#include "Layout.h"
#include "LimitLines.h"
#include "QuietXConnect.h"
#include "SessionBus.h"
#include "StartFailure.h"
#include "StartLimits.h"
#include "StartNoise.h"
#include "XLinkLoss.h"
#include "XcbLink.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char *const ProgramName = "zelgo";
constexpr int BadSettingStatus = 2;
constexpr int NoDisplayStatus = 1;

// The settings that feed a screen's pixel ratio, named when the ratio is refused.
const char *const RatioSettings[] = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"};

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
    // Two threads may refuse at once (the Wayland plugin's own says the connection broke while
    // the start finds the compositor gone): the first one's line is the one.
    static std::atomic_flag Refusing = ATOMIC_FLAG_INIT;
    if (Refusing.test_and_set())
        for (;;)
            pause();
    std::fprintf(stderr, "%s: %s\n", ProgramName, Line.c_str());
    // Quick exit: this may run inside the toolkit's half-made application object, or beside
    // it, whose static objects must not be torn down from here.
    std::_Exit(Status);
}

std::optional<std::string> Owned(const char *Text)
{
    return Text != nullptr ? std::optional<std::string>(Text) : std::nullopt;
}

const char *Borrowed(const std::optional<std::string> &Text) { return Text ? Text->c_str() : nullptr; }

// A message as the toolkit gave it: a context's missing parts stay missing, so that it is
// printed the same when it is passed on later.
struct THeldMessage {
    QtMsgType Type;
    std::optional<std::string> File, Function, Category;
    int Line;
    QString Text;
};

// What the start shares with the threads that watch it. Made once and never freed: a thread
// may still be waiting on it while the process exits from under the toolkit.
struct TStart {
    TStartChoice Choice;
    QtMessageHandler Passed = nullptr;
    std::mutex Lock;  // guards the rest
    std::condition_variable Wake;
    std::vector<THeldMessage> Held;
    bool Holding = false;
    bool PlatformUp = false;
    bool WindowShown = false;
    bool Answered = false;  // the display has answered a connection: slow is not silent
    xcb_connection_t *Probe = nullptr;  // that connection, while it is open
};
TStart *Start = nullptr;

// For the crash handler, which may take no lock: the descriptor of the connection that
// answered while it is open, and the line to print when it has been closed.
std::atomic<int> ProbeFd{-1};
char LostLine[512];
std::size_t LostLineSize = 0;
struct sigaction CrashedBefore {};

std::vector<std::string> HeldTexts()
{
    const std::lock_guard Lock(Start->Lock);
    std::vector<std::string> Texts;
    for (const THeldMessage &M : Start->Held)
        Texts.push_back(M.Text.toStdString());
    return Texts;
}

// Hands the held messages on to the handler that was there before, and holds no more. Once the
// window is up, what the toolkit said of a harmless detour is kept back, or said in one line.
void PassHeldOn(bool WindowUp = false)
{
    std::vector<THeldMessage> Messages;
    {
        const std::lock_guard Lock(Start->Lock);
        if (!Start->Holding)
            return;
        Start->Holding = false;
        Messages.swap(Start->Held);
    }
    qInstallMessageHandler(Start->Passed);
    std::vector<std::string> Texts;
    for (const THeldMessage &M : Messages)
        Texts.push_back(M.Text.toStdString());
    const std::size_t First = WindowUp ? FirstAfterFailedPlatforms(Texts) : 0;
    for (std::size_t I = First; I < Messages.size(); ++I) {
        const THeldMessage &M = Messages[I];
        if (WindowUp && AboutRuntimeFolder(Texts[I]))
            continue;
        if (const auto Style = MissingStyleLine(Texts[I]); WindowUp && Style) {
            std::fprintf(stderr, "%s: %s\n", ProgramName, Style->c_str());
            continue;
        }
        const QMessageLogContext Context(Borrowed(M.File), M.Line, Borrowed(M.Function), Borrowed(M.Category));
        Start->Passed(M.Type, Context, M.Text);
    }
}

bool Set(const char *Name)
{
    const char *Value = std::getenv(Name);
    return Value != nullptr && *Value != '\0' && std::strcmp(Value, "0") != 0;
}

// Whether the toolkit may abort as soon as the handler returns, as it does for warnings when
// asked to with QT_FATAL_WARNINGS.
bool MayBeFatal(QtMsgType Type)
{
    return ((Type == QtWarningMsg || Type == QtCriticalMsg) && Set("QT_FATAL_WARNINGS")) ||
           (Type == QtCriticalMsg && Set("QT_FATAL_CRITICALS"));
}

// Loading the platform's plugins, its libraries, fonts and the display's link takes a few
// descriptors at a time: with fewer to spare the toolkit tells only that a plugin did not
// load, as if it were missing, or its event loop's library aborts. Below FewestFilesToStart
// free at the start it cannot come up whole; a failed start with fewer than FilesToStart free
// failed for want of them.
constexpr rlim_t FewestFilesToStart = 6;
constexpr rlim_t FilesToStart = 16;
// Counting costs a system call a descriptor: the start counts only under a limit this low, a
// failed start under a higher one.
constexpr rlim_t CountedAtStart = 64;
constexpr rlim_t FilesCountedAtFailure = 4096;

std::optional<std::string> FilesExhausted(rlim_t Needed, rlim_t CountedUpTo)
{
    rlimit Limit{};
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY || Limit.rlim_cur > CountedUpTo)
        return std::nullopt;
    rlim_t Open = 0;
    for (rlim_t Fd = 0; Fd < Limit.rlim_cur; ++Fd)
        Open += fcntl(static_cast<int>(Fd), F_GETFD) != -1 ? 1 : 0;
    if (Limit.rlim_cur - Open >= Needed)
        return std::nullopt;
    return "too many open files: the limit of " + std::to_string(Limit.rlim_cur) +
           " (ulimit -n) leaves the toolkit too few to load its platform; raise it, for example to 1024";
}

bool PlatformIsUp()
{
    const std::lock_guard Lock(Start->Lock);
    return Start->PlatformUp;
}

// How long a failed start waits for word that the link broke: it may break under both
// connections at once and the toolkit's be told first.
constexpr int LinkNewsMilliseconds = 500;

// Async-signal-safe: poll and recv only.
bool PeerClosed(int Fd, int WaitMilliseconds)
{
    pollfd Link{Fd, POLLIN, 0};
    if (Fd < 0 || poll(&Link, 1, WaitMilliseconds) <= 0)
        return false;
    char Byte = 0;
    return (Link.revents & (POLLHUP | POLLERR)) != 0 || recv(Fd, &Byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The toolkit reads replies of a server that went away mid-start without looking and
// crashes setting up its screens: that is the lost link, said in one line, not a core.
// Any other crash goes on to the handler that was there before.
void CrashedStarting(int)
{
    if (PeerClosed(ProbeFd.load(), LinkNewsMilliseconds)) {
        (void)!write(STDERR_FILENO, LostLine, LostLineSize);
        _exit(NoDisplayStatus);
    }
    sigaction(SIGSEGV, &CrashedBefore, nullptr);
}

void CatchCrashesWhileStarting()
{
    const std::string Line = std::string(ProgramName) + ": " + LostXLink(Start->Choice) + "\n";
    LostLineSize = std::min(Line.size(), sizeof LostLine);
    std::memcpy(LostLine, Line.data(), LostLineSize);
    struct sigaction Action {};
    Action.sa_handler = CrashedStarting;
    sigemptyset(&Action.sa_mask);
    sigaction(SIGSEGV, &Action, &CrashedBefore);
}

void StopCatchingCrashes()
{
    if (LostLineSize != 0)
        sigaction(SIGSEGV, &CrashedBefore, nullptr);
    LostLineSize = 0;
}

// Whether the server has closed the connection that answered: the link to it broke (a lost
// forwarding, a server that ended), and the toolkit's complaint is only what went wrong next.
bool XLinkLost()
{
    const std::lock_guard Lock(Start->Lock);
    return Start->Probe != nullptr && PeerClosed(xcb_get_file_descriptor(Start->Probe), LinkNewsMilliseconds);
}

// The toolkit's Wayland platform says so when the compositor offers none of the shells it can
// put a window in, and runs on without one: the program ends instead, as on any platform that
// cannot show its window.
std::atomic<bool> NoShellSeen = false;

// "xdg-shell, wl-shell" from the toolkit's "... the following shells QList("xdg-shell", "wl-shell")".
std::string ShellsIn(const QString &Text)
{
    std::string Out;
    const QStringList Parts = Text.section(QLatin1Char('('), 1).split(QLatin1Char('"'));
    for (int I = 1; I < Parts.size(); I += 2)
        Out += (Out.empty() ? "" : ", ") + Parts[I].toStdString();
    return Out;
}

void WatchForShell(const QMessageLogContext &Context, const QString &Text)
{
    const bool Wayland = Context.category != nullptr && std::string_view(Context.category) == "qt.qpa.wayland";
    if (Wayland && Text.startsWith(QLatin1String("Loading shell integration failed"))) {
        NoShellSeen = true;
        return;
    }
    if (Wayland && NoShellSeen && Text.startsWith(QLatin1String("Attempted to load the following shells")))
        Refuse(NoWaylandShell(Start->Choice, ShellsIn(Text)), NoDisplayStatus);
    if (NoShellSeen)
        Refuse(NoWaylandShell(Start->Choice, ""), NoDisplayStatus);
}

void HoldWhileStarting(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    // Said before Xlib's own lines and its exit: the program's line is the one.
    if (SaysXLinkBroke(Text.toStdString()))
        Refuse(LostXLink(Start->Choice), NoDisplayStatus);
    const bool Starting = !PlatformIsUp();
    if (Type == QtFatalMsg && XLinkLost())
        Refuse(LostXLink(Start->Choice), NoDisplayStatus);
    if (Type == QtFatalMsg && Starting) {
        const std::string Failure = StartFailure(Start->Choice, HeldTexts(), Text.toStdString());
        Refuse(FilesExhausted(FilesToStart, FilesCountedAtFailure).value_or(Failure), NoDisplayStatus);
    }
    // The Wayland plugin ends the process without a return as soon as it has said this, from
    // its own thread, also once the platform is up and the window is being made.
    if (const auto Lost = LostConnection(Start->Choice, Text.toStdString()))
        Refuse(*Lost, NoDisplayStatus);
    WatchForShell(Context, Text);
    if (Type == QtFatalMsg || MayBeFatal(Type)) {
        PassHeldOn();
        Start->Passed(Type, Context, Text);
        return;
    }
    const std::lock_guard Lock(Start->Lock);
    Start->Held.push_back(THeldMessage{Type, Owned(Context.file), Owned(Context.function), Owned(Context.category),
                                       Context.line, Text});
}

// The toolkit ends the process itself on some failures (a lost X link, a broken Wayland
// connection): what it said on the way is its only account of them.
void PassHeldOnAtExit()
{
    if (!Start->Holding)
        return;
    if (XLinkLost())
        Refuse(LostXLink(Start->Choice), NoDisplayStatus);
    PassHeldOn();
}

// Ends the program when the display has not answered in time: one that accepts the
// connection and never answers would otherwise keep it waiting for ever, without a word.
// Once it has answered, a slow one (a long link) takes the time it needs.
void WatchTheStart()
{
    std::unique_lock Lock(Start->Lock);
    if (!Start->Wake.wait_for(Lock, std::chrono::seconds(AnswerSeconds),
                              [] { return Start->PlatformUp || Start->Answered; })) {
        Lock.unlock();
        Refuse(SilentDisplay(Start->Choice, HeldTexts()), NoDisplayStatus);
    }
}

// A connection of its own to the X display the toolkit connects to, made before it: held until
// the window is shown, so that a server that resets when its last client leaves does not
// reset under the toolkit's connection, and a link that breaks before then is known for what
// it is.
void HoldUntilShown(xcb_connection_t *Connection)
{
    std::unique_lock Lock(Start->Lock);
    Start->Wake.wait(Lock, [] { return Start->WindowShown; });
    Start->Probe = nullptr;
    ProbeFd = -1;
    Lock.unlock();
    xcb_disconnect(Connection);
}

// Starts Body on a thread of its own. A system that will not start one (a user at the limit of
// processes) would also leave the toolkit waiting for ever on threads of its own that never
// start (its D-Bus link): that is said, in one line, before it tries.
[[noreturn]] void RefuseForWantOfThreads(const std::system_error &Error)
{
    Refuse(std::string("the system will not start a thread for the program (") + Error.code().message() +
               "): the limit of processes (ulimit -u) is reached, and the toolkit cannot start without threads",
           NoDisplayStatus);
}

template <class Body> void Detached(Body &&Run)
{
    try {
        std::thread(std::forward<Body>(Run)).detach();
    } catch (const std::system_error &Error) {
        RefuseForWantOfThreads(Error);
    }
}

// The toolkit's X connection is made only once this one was let in: a server's refusal is said
// once, in the program's words.
void ConnectBeforeTheToolkit(const TStartChoice &Choice)
{
    TXAnswer Answer;
    try {
        Answer = ConnectQuietly(Choice.XDisplay, AnswerSeconds);
    } catch (const std::system_error &Error) {
        RefuseForWantOfThreads(Error);
    }
    if (!Answer.Answered)
        Refuse(SilentDisplay(Choice, {}), NoDisplayStatus);
    if (!Answer.Refusal.empty())
        Refuse(XRefusedLine(Choice.XDisplay, Choice.XDisplaySource, PrintableReason(Answer.Refusal)),
               NoDisplayStatus);
    Start->Answered = true;
    if (Answer.Connection == nullptr)
        return;
    Start->Probe = Answer.Connection;
    ProbeFd = xcb_get_file_descriptor(Answer.Connection);
    Detached([Connection = Answer.Connection] { HoldUntilShown(Connection); });
}

// The screens the window can be on: those of its own X screen, every monitor of it.
QList<QScreen *> ReachableScreens()
{
    const QScreen *Primary = QGuiApplication::primaryScreen();
    return Primary != nullptr ? Primary->virtualSiblings() : QList<QScreen *>();
}

void CheckPixelRatios()
{
    for (const QScreen *Screen : ReachableScreens()) {
        const double Ratio = Screen->devicePixelRatio();
        if (!UsablePixelRatio(Ratio))
            Refuse("the screen's pixel ratio " + RatioText(Ratio) + " is not one this program can draw at (" +
                       RatioText(MinPixelRatio) + " to " + RatioText(MaxPixelRatio) + "); it comes from " +
                       SettingsInForce(RatioSettings, "the display's own settings"),
                   BadSettingStatus);
    }
}

bool Holds(const QSize &Room)
{
    return Room.width() >= SmallestClientSize.width() && Room.height() >= SmallestClientSize.height();
}

// At a large pixel ratio a small screen is smaller still in logical pixels, and the window,
// held to its smallest size, would not fit: the check boxes would be cut off. A screen too
// small for the window at any ratio is the display's own, where the toolkit shows the window
// clipped, and so does the program; a screen with no size is a monitor away for a moment.
void CheckScreenRoom()
{
    for (const QScreen *Screen : ReachableScreens()) {
        const QSize Room = Screen->geometry().size();
        if (Room.isEmpty() || Holds(Room) || !Holds(Room * Screen->devicePixelRatio()))
            continue;
        Refuse("the screen's pixel ratio " + RatioText(Screen->devicePixelRatio()) + " leaves it " +
                   std::to_string(Room.width()) + " x " + std::to_string(Room.height()) +
                   " pixels, too few for the window, which needs " + std::to_string(SmallestClientSize.width()) +
                   " x " + std::to_string(SmallestClientSize.height()) + "; it comes from " +
                   SettingsInForce(RatioSettings, "the display's own settings"),
               BadSettingStatus);
    }
}

void CheckScreens()
{
    CheckPixelRatios();
    CheckScreenRoom();
}

std::string PlatformNamed()
{
    return '"' + QGuiApplication::platformName().toStdString() + '"' +
           (Start->Choice.PlatformSource.empty() ? "" : " (named by " + Start->Choice.PlatformSource + ")");
}

// Whether the peer of the connection to the Unix socket at Path has closed it.
bool SocketPeerClosed(const std::string &Path)
{
    for (int Fd = 3; Fd < 1024; ++Fd) {
        sockaddr_un Peer{};
        socklen_t Size = sizeof Peer;
        if (getpeername(Fd, reinterpret_cast<sockaddr *>(&Peer), &Size) == 0 && Peer.sun_family == AF_UNIX &&
            Path == Peer.sun_path)
            return PeerClosed(Fd, LinkNewsMilliseconds);
    }
    return false;
}

// A platform that came up with no screen (a framebuffer that is not there, a compositor with
// no outputs) has nowhere to show the window. A compositor that hung up leaves the toolkit
// with no screen too, before it says that the connection broke.
void CheckThereIsAScreen(const std::vector<std::string> &Logged)
{
    for (const QScreen *Screen : ReachableScreens())
        if (!Screen->geometry().isEmpty())
            return;
    // With every output off the X screen is still there, and the toolkit shows the window on it.
    if (XcbConnection() != nullptr && !ReachableScreens().isEmpty())
        return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        Refuse(SocketPeerClosed(WaylandSocket(Start->Choice)) ? LostWayland(Start->Choice) : NoOutputs(Start->Choice),
               NoDisplayStatus);
    Refuse(NoScreen(PlatformNamed(), Logged), NoDisplayStatus);
}

// Below 24 bits the toolkit cannot paint into the window at all (8) or draws text without
// antialiasing wrong (15, 16).
void CheckDepth()
{
    for (const QScreen *Screen : ReachableScreens())
        if (!UsableDepth(Screen->depth()))
            Refuse("the display's depth of " + std::to_string(Screen->depth()) +
                       " bits is one this program cannot draw at; it needs 24 or 32, for example from an X "
                       "server started with -depth 24",
                   NoDisplayStatus);
}

// The toolkit takes -visual on trust and crashes making a window with a visual the screen
// does not have.
void CheckVisual()
{
    if (!Start->Choice.Visual)
        return;
    xcb_connection_t *Connection = XcbConnection();
    if (Connection == nullptr)
        return;
    int ScreenNumber = 0;
    char *Host = nullptr;
    int DisplayNumber = 0;
    if (xcb_parse_display(Start->Choice.XDisplay.c_str(), &Host, &DisplayNumber, &ScreenNumber) == 0)
        ScreenNumber = 0;
    std::free(Host);
    std::vector<std::uint32_t> Visuals;
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    for (int I = 0; Screens.rem > 0 && I < ScreenNumber; ++I)
        xcb_screen_next(&Screens);
    if (Screens.rem > 0)
        for (auto Depth = xcb_screen_allowed_depths_iterator(Screens.data); Depth.rem > 0; xcb_depth_next(&Depth))
            for (auto Visual = xcb_depth_visuals_iterator(Depth.data); Visual.rem > 0; xcb_visualtype_next(&Visual))
                Visuals.push_back(Visual.data->visual_id);
    if (const auto Problem = VisualProblem(*Start->Choice.Visual, Visuals))
        Refuse(*Problem, BadSettingStatus);
}

// Another client may destroy the window (xkill -id does not, xdotool and window tools can):
// the toolkit would go on painting into nothing, and the cursor query would fail on every
// tick. A window the toolkit destroys itself has lost its platform window before the
// server's notice of it arrives.
class TWindowLossWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &Type, void *Message, qintptr *) override
    {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto *Event = static_cast<const xcb_generic_event_t *>(Message);
        if ((Event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
            return false;
        const xcb_window_t Gone = reinterpret_cast<const xcb_destroy_notify_event_t *>(Event)->window;
        for (const QWindow *Window : QGuiApplication::topLevelWindows())
            if (Window->handle() != nullptr && Window->winId() == Gone)
                Refuse("the window was destroyed by another program on the X display", NoDisplayStatus);
        return false;
    }
};

// A screen that comes or changes after the start is held to the same ratios and room: the
// window could be moved onto it, and each image drawn at its ratio would grow as it would
// have at start.
void WatchScreen(const QScreen *Screen)
{
    QObject::connect(Screen, &QScreen::geometryChanged, qGuiApp, CheckScreens);
    QObject::connect(Screen, &QScreen::logicalDotsPerInchChanged, qGuiApp, CheckScreens);
    QObject::connect(Screen, &QScreen::physicalDotsPerInchChanged, qGuiApp, CheckScreens);
}

// Runs inside the application object's constructor, once the platform is up.
void Started()
{
    {
        const std::lock_guard Lock(Start->Lock);
        Start->PlatformUp = true;
    }
    Start->Wake.notify_all();
    // A ratio too large leaves a screen with no size: the ratio is the cause.
    CheckPixelRatios();
    CheckThereIsAScreen(HeldTexts());
    CheckDepth();
    CheckVisual();
    CheckScreens();
    for (const QScreen *Screen : QGuiApplication::screens())
        WatchScreen(Screen);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, [](const QScreen *Screen) {
        WatchScreen(Screen);
        CheckScreens();
    });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qGuiApp, CheckScreens);
    if (XcbConnection() != nullptr) {
        static TWindowLossWatch Watch;
        qGuiApp->installNativeEventFilter(&Watch);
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
           RatioText(MinPixelRatio) + " to " + RatioText(MaxPixelRatio);
}

bool UsablePixelRatio(double Ratio) { return Ratio >= MinPixelRatio && Ratio <= MaxPixelRatio; }

std::string RatioText(double Ratio)
{
    // The shortest text that reads back as the same number: 8.00000001 is not rounded to 8.
    char Text[32];
    const auto [End, Error] = std::to_chars(Text, Text + sizeof Text, Ratio);
    return Error == std::errc() ? std::string(Text, End) : std::string("?");
}

bool UsableDepth(int Depth) { return Depth >= 24; }

std::optional<std::string> VisualProblem(const std::string &Named, const std::vector<std::uint32_t> &Visuals)
{
    // Read as the toolkit reads it: decimal, or hexadecimal after 0x.
    bool Ok = false;
    const std::uint32_t Id = QByteArray::fromStdString(Named).toUInt(&Ok, 0);
    for (const std::uint32_t Visual : Visuals)
        if (Ok && Visual == Id)
            return std::nullopt;
    char Default[16] = "none";
    if (!Visuals.empty())
        std::snprintf(Default, sizeof Default, "0x%x", Visuals.front());
    return "-visual " + Named + " names no visual of the screen; leave it out, or name one that xdpyinfo lists, "
           "such as " + Default;
}

std::optional<std::string> StyleSheetProblem(const TStartChoice &Choice)
{
    if (!Choice.StyleSheet)
        return std::nullopt;
    const std::string &Path = *Choice.StyleSheet;
    struct stat Status {};
    const std::string Named = "-stylesheet " + Path;
    if (::stat(Path.c_str(), &Status) != 0)
        return Named + " cannot be read: " + std::strerror(errno);
    if (!S_ISREG(Status.st_mode))
        return Named + " is not a file of style rules but " +
               (S_ISDIR(Status.st_mode) ? "a folder" : "a device, a pipe or a socket");
    if (Status.st_size > MaxStyleSheetBytes)
        return Named + " holds " + std::to_string(Status.st_size) + " bytes, more than the " +
               std::to_string(MaxStyleSheetBytes / 1024) + " KiB a style sheet may take";
    return std::nullopt;
}


// Before any thread of the program's or the toolkit's: the environment is changed here.
void KeepOffASilentBus()
{
    if (const auto Bus = SilentSessionBus(AnswerSeconds)) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, SilentBusLine(*Bus, AnswerSeconds).c_str());
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
}

void CheckLimits(const TStartChoice &Choice)
{
    if (const auto Limit = StackShort())
        Refuse(StackShortLine(*Limit), NoDisplayStatus);
    if (const auto Limit = AddressSpaceShort())
        Refuse(AddressSpaceShortLine(*Limit), NoDisplayStatus);
    const bool X = std::find(Choice.Platforms.begin(), Choice.Platforms.end(), "xcb") != Choice.Platforms.end();
    if (X && NamesNegativeScreen(Choice.XDisplay))
        Refuse(NegativeScreenLine(Choice.XDisplay, Choice.XDisplaySource), BadSettingStatus);
}

// The Wayland client library says so itself, then the toolkit blames the compositor. With
// another platform to fall back on, the toolkit goes on to it.
void CheckWaylandSocketPath(const TStartChoice &Choice)
{
    const bool WaylandOnly = Choice.Platforms.size() == 1 && Choice.Platforms.front().rfind("wayland", 0) == 0;
    const std::string Path = WaylandSocket(Choice);
    if (!WaylandOnly || Path.size() <= LongestSocketPath())
        return;
    const std::string &Name = Choice.WaylandDisplay;
    Refuse(LongWaylandSocketLine(Path, Name.empty()           ? "XDG_RUNTIME_DIR"
                                       : Name.front() == '/' ? "WAYLAND_DISPLAY"
                                                             : "XDG_RUNTIME_DIR and WAYLAND_DISPLAY"),
           BadSettingStatus);
}

void CheckStartup(int Argc, const char *const *Argv)
{
    if (const auto Problem = ScaleFactorProblem(std::getenv("QT_SCALE_FACTOR")))
        Refuse(*Problem, BadSettingStatus);
    if (const auto Problem = FilesExhausted(FewestFilesToStart, CountedAtStart))
        Refuse(*Problem, NoDisplayStatus);
    Start = new TStart;
    Start->Choice = ReadStartChoice(Argc, Argv);
    CheckLimits(Start->Choice);
    KeepOffASilentBus();
    if (const auto Problem = StyleSheetProblem(Start->Choice))
        Refuse(*Problem, BadSettingStatus);
    // Checked here because the Wayland client library says it on standard error itself.
    if (const auto Problem = WaylandProblem(Start->Choice))
        Refuse(*Problem, NoDisplayStatus);
    CheckWaylandSocketPath(Start->Choice);
    Start->Holding = true;
    Start->Passed = qInstallMessageHandler(HoldWhileStarting);
    std::atexit(PassHeldOnAtExit);
    const bool XFirst = !Start->Choice.Platforms.empty() && Start->Choice.Platforms.front() == "xcb";
    if (XFirst)
        ConnectBeforeTheToolkit(Start->Choice);
    Detached(WatchTheStart);
    if (XFirst)
        CatchCrashesWhileStarting();
    qAddPreRoutine(Started);
}

namespace {

// Once the window is up, the toolkit's word that its X connection broke is said in the
// program's line; everything else goes on to the handler that was there before.
void WatchTheXLink(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    if (SaysXLinkBroke(Text.toStdString())) {
        const TStartChoice &Choice = Start->Choice;
        Refuse(XLinkBrokeLine(Choice.XDisplay, Choice.XDisplaySource, XServerAnswers(Choice.XDisplay)),
               NoDisplayStatus);
    }
    Start->Passed(Type, Context, Text);
}

}  // namespace

void CheckWindowShown(const QWidget &Window)
{
    const QWindow *Handle = Window.windowHandle();
    if (Handle == nullptr || Handle->handle() == nullptr || ShowsNoPlainWindow(HeldTexts()))
        Refuse("the platform " + PlatformNamed() + " cannot show the window; name one that can with -platform or "
               "QT_QPA_PLATFORM, for example xcb or wayland",
               NoDisplayStatus);
    // What the toolkit said until now is no longer a failed start's: it is passed on.
    StopCatchingCrashes();
    {
        const std::lock_guard Lock(Start->Lock);
        Start->WindowShown = true;
    }
    Start->Wake.notify_all();
    PassHeldOn(true);
    if (XcbConnection() != nullptr)
        qInstallMessageHandler(WatchTheXLink);
}
