/*
 * Turns the start's arguments and environment, and the messages the toolkit logged, into sentences
 * telling the user why no window could be shown. ReadStartChoice gathers the choice of platform
 * and display, and the functions that word a failure only read it. Attempts splits the log into
 * one entry per platform plugin tried; StartFailure words a cause for each, while SilentDisplay
 * counts them to find the platform still being tried. Causes are recognised by fixed phrases in
 * Qt's messages, so a phrase that no longer matches falls through to a more general sentence.
 */
#include "StartFailure.h"

#include <cstdlib>
#include <cstring>

namespace {

// The toolkit's platform when none is named; in a Wayland session it tries Wayland first.
const char *const DefaultPlatform = "xcb";
const char *const WaylandPackage = "qt6-wayland";
// The socket name the Wayland client library uses when WAYLAND_DISPLAY is unset.
const char *const DefaultWaylandSocket = "wayland-0";

// An unset variable and one set to nothing both come back as "", so callers treat them alike.
std::string Environment(const char *Name)
{
    const char *Value = std::getenv(Name);
    return Value ? Value : "";
}

// Searching back from position 0 tests the start alone: "wayland-egl" matches, "xwayland" does
// not.
bool IsWayland(const std::string &Platform) { return Platform.rfind("wayland", 0) == 0; }

std::string Quoted(const std::string &Text) { return '"' + Text + '"'; }

// The platforms of a list such as "wayland;xcb:option=1".
std::vector<std::string> PlatformNames(const std::string &List)
{
    std::vector<std::string> Names;
    std::size_t Start = 0;
    // Start passes the size only after the last entry. For "wayland;xcb:option=1", 20 characters
    // long, End is 7 and then 20, so Start goes 0, 8, 21 and the loop ends. An empty list gets one
    // pass, whose empty name is dropped.
    while (Start <= List.size()) {
        std::size_t End = List.find(';', Start);
        if (End == std::string::npos)
            End = List.size();
        const std::string Entry = List.substr(Start, End - Start);
        const std::string Name = Entry.substr(0, Entry.find(':'));
        if (!Name.empty())
            Names.push_back(Name);
        Start = End + 1;
    }
    return Names;
}

// The attempts the toolkit logged, in order: the plugin's name and the messages before it.
struct TAttempt {
    std::string Platform;
    // True when the plugin was found but could not be loaded, false when there is none of that
    // name.
    bool Found = false;
    std::vector<std::string> Before;
};

// The text between Opening and the next quote in Text, when Text holds Opening.
std::optional<std::string> QuotedAfter(const std::string &Text, const std::string &Opening)
{
    const std::size_t Start = Text.find(Opening);
    if (Start == std::string::npos)
        return std::nullopt;
    const std::size_t From = Start + Opening.size();
    const std::size_t End = Text.find('"', From);
    // An opening with no closing quote after it counts as no match.
    return End == std::string::npos ? std::nullopt : std::optional(Text.substr(From, End - From));
}

// A "Could not find" or "Could not load" message closes an attempt, and the messages gathered
// since the previous one become its Before. Messages after the last such line belong to no attempt
// and are left out.
std::vector<TAttempt> Attempts(const std::vector<std::string> &Logged)
{
    std::vector<TAttempt> Out;
    std::vector<std::string> Before;
    for (const std::string &Text : Logged) {
        const auto Missing = QuotedAfter(Text, "Could not find the Qt platform plugin \"");
        const auto Failed = QuotedAfter(Text, "Could not load the Qt platform plugin \"");
        if (Missing || Failed) {
            Out.push_back(TAttempt{Missing ? *Missing : *Failed, !Missing, Before});
            Before.clear();
        } else {
            Before.push_back(Text);
        }
    }
    return Out;
}

bool Mentions(const std::vector<std::string> &Texts, const char *Part)
{
    for (const std::string &Text : Texts)
        if (Text.find(Part) != std::string::npos)
            return true;
    return false;
}

}  // namespace

std::string WaylandSocket(const TStartChoice &Choice)
{
    // The two arms differ in type, so the choice makes a new string, which the reference keeps
    // alive to the end of the function. It is never empty, which front() needs.
    const std::string &Name = Choice.WaylandDisplay.empty() ? DefaultWaylandSocket : Choice.WaylandDisplay;
    // With no WAYLAND_DISPLAY and a RuntimeDir of /run/user/1000 this gives
    // /run/user/1000/wayland-0; a name that starts with a slash is already the whole path.
    return Name.front() == '/' ? Name : Choice.RuntimeDir + "/" + Name;
}

namespace {

std::string WaylandSocketSource(const TStartChoice &Choice)
{
    if (Choice.WaylandDisplay.empty())
        return "XDG_RUNTIME_DIR, WAYLAND_DISPLAY not set";
    return Choice.WaylandDisplay.front() == '/' ? "WAYLAND_DISPLAY" : "XDG_RUNTIME_DIR and WAYLAND_DISPLAY";
}

// ReadStartChoice leaves PlatformSource empty when it falls back to the default, so a platform
// nobody named gets no "named by" part.
std::string NamedBy(const std::string &Source) { return Source.empty() ? "" : " (named by " + Source + ")"; }

std::string XDisplayCause(const TStartChoice &Choice)
{
    if (Choice.XDisplay.empty())
        return "no display could be opened: DISPLAY is not set; name one with DISPLAY, for example DISPLAY=:0, "
               "or WAYLAND_DISPLAY for a Wayland session";
    return "the X display " + Quoted(Choice.XDisplay) + NamedBy(Choice.XDisplaySource) +
           " could not be opened; name one that runs with -display or DISPLAY, for example DISPLAY=:0";
}

// Why the Wayland client library cannot even look for a compositor's socket.
std::optional<std::string> RuntimeDirProblem(const TStartChoice &Choice)
{
    // It looks for the socket in XDG_RUNTIME_DIR, unless its path is given whole.
    if (!Choice.WaylandDisplay.empty() && Choice.WaylandDisplay.front() == '/')
        return std::nullopt;
    // Emptiness is tested before front() below, which must not be called on an empty string.
    if (Choice.RuntimeDir.empty())
        return std::string("no Wayland compositor can be reached: XDG_RUNTIME_DIR, the folder of its socket, "
                           "is not set");
    if (Choice.RuntimeDir.front() != '/')
        return "no Wayland compositor can be reached: XDG_RUNTIME_DIR=" + Choice.RuntimeDir +
               " is not the absolute path of the folder of its socket";
    return std::nullopt;
}

std::string WaylandCause(const TStartChoice &Choice)
{
    // With no usable folder there is no socket path worth naming, so this problem is told in place
    // of the one below.
    if (const auto Problem = RuntimeDirProblem(Choice))
        return *Problem;
    return "no Wayland compositor answers at " + Quoted(WaylandSocket(Choice)) + " (from " +
           WaylandSocketSource(Choice) + "); start one, or name its socket with WAYLAND_DISPLAY";
}

// The cause goes from the most specific to the most general: a missing plugin, then a display or
// compositor recognised by both the platform and a message logged before the failure, then the
// last of those messages quoted as it stands.
std::string AttemptCause(const TStartChoice &Choice, const TAttempt &Attempt)
{
    if (!Attempt.Found) {
        std::string Cause = "there is no platform plugin " + Quoted(Attempt.Platform) + NamedBy(Choice.PlatformSource);
        if (IsWayland(Attempt.Platform))
            Cause += std::string("; the package ") + WaylandPackage + " provides it";
        return Cause;
    }
    if (Attempt.Platform == "xcb" && Mentions(Attempt.Before, "could not connect to display"))
        return XDisplayCause(Choice);
    if (IsWayland(Attempt.Platform) && Mentions(Attempt.Before, "Failed to create wl_display"))
        return WaylandCause(Choice);
    std::string Cause = "the platform plugin " + Quoted(Attempt.Platform) + " could not start";
    if (!Attempt.Before.empty())
        Cause += ": " + Attempt.Before.back();
    return Cause;
}

// "wayland-egl, minimal, xcb" from the toolkit's "Available platform plugins are: ...".
std::string AvailablePlatforms(const std::string &Fatal)
{
    const std::string Opening = "Available platform plugins are: ";
    const std::size_t Start = Fatal.find(Opening);
    if (Start == std::string::npos)
        return "";
    std::string List = Fatal.substr(Start + Opening.size());
    // The list ends with its line, and its full stop goes too: "minimal, xcb." followed by a
    // newline becomes "minimal, xcb".
    List = List.substr(0, List.find('\n'));
    if (!List.empty() && List.back() == '.')
        List.pop_back();
    return List;
}

std::string FirstLine(const std::string &Text)
{
    const std::size_t Start = Text.find_first_not_of(" \n");
    // For a text of newline, "abc", newline, "def", Start is 1 and the next newline is at 4, so
    // three characters are taken. With no further newline the count is larger than what is left,
    // and substr stops at the end.
    return Start == std::string::npos ? "" : Text.substr(Start, Text.find('\n', Start) - Start);
}

}  // namespace

// The environment is read first and the arguments after it, so an argument overrides its variable,
// and of a repeated option the last one counts. Each source is set along with its value, so that
// messages name the one that won.
TStartChoice ReadStartChoice(int Argc, const char *const *Argv)
{
    TStartChoice Out;
    std::string Platforms = Environment("QT_QPA_PLATFORM");
    if (!Platforms.empty())
        Out.PlatformSource = "QT_QPA_PLATFORM";
    Out.XDisplay = Environment("DISPLAY");
    Out.XDisplaySource = "DISPLAY";
    for (int I = 1; I < Argc; ++I) {
        // The toolkit takes its options with one dash or two, their values as the next argument.
        std::string Argument = Argv[I];
        if (Argument.rfind("--", 0) == 0)
            Argument.erase(0, 1);
        // This form carries its own value, so it is tested before the check for a next argument
        // and works as the last argument too.
        if (Argument.rfind("-stylesheet=", 0) == 0)
            Out.StyleSheet = Argument.substr(std::strlen("-stylesheet="));
        if (I + 1 >= Argc)
            break;
        if (Argument == "-platform") {
            Platforms = Argv[++I];
            Out.PlatformSource = "-platform";
        } else if (Argument == "-display") {
            Out.XDisplay = Argv[++I];
            Out.XDisplaySource = "-display";
        } else if (Argument == "-visual") {
            Out.Visual = Argv[++I];
        } else if (Argument == "-stylesheet") {
            Out.StyleSheet = Argv[++I];
        }
    }
    // The source and not the list is tested: an empty value given with -platform still counts as
    // named, and the list then stays empty instead of taking the default.
    if (Out.PlatformSource.empty()) {
        Platforms = DefaultPlatform;
        // In a Wayland session the list becomes "wayland;xcb", which leaves xcb as the fallback.
        if (Environment("XDG_SESSION_TYPE") == "wayland")
            Platforms = "wayland;" + Platforms;
    }
    Out.Platforms = PlatformNames(Platforms);
    Out.RuntimeDir = Environment("XDG_RUNTIME_DIR");
    Out.WaylandDisplay = Environment("WAYLAND_DISPLAY");
    return Out;
}

// Joins the causes of all attempts in the order they were logged, so a start that tried wayland
// and then xcb explains both.
std::string StartFailure(const TStartChoice &Choice, const std::vector<std::string> &Logged, const std::string &Fatal)
{
    std::string Line;
    bool PluginMissing = false;
    for (const TAttempt &Attempt : Attempts(Logged)) {
        Line += (Line.empty() ? "" : "; ") + AttemptCause(Choice, Attempt);
        PluginMissing = PluginMissing || !Attempt.Found;
    }
    // No cause is ever empty, so an empty line means the log held no attempt, and the fatal
    // message is all there is to quote.
    if (Line.empty())
        return "the windowing platform could not start: " + FirstLine(Fatal);
    const std::string Available = AvailablePlatforms(Fatal);
    // The installed plugins are listed once, after all causes, and only when a name was not found,
    // since that is when the user has to pick another.
    if (PluginMissing)
        Line += Available.empty() ? "; no platform plugin can be found" : "; the platform plugins here are " + Available;
    return Line;
}

std::string SilentDisplay(const TStartChoice &Choice, const std::vector<std::string> &Logged)
{
    // The toolkit tries its platforms in list order, so the number of failures is the index of the
    // one it is waiting on: with wayland and xcb listed and one failure logged, index 1 gives xcb.
    // Past the end the name is empty and the general sentence at the bottom is used.
    const std::size_t Failed = Attempts(Logged).size();
    const std::string Platform = Failed < Choice.Platforms.size() ? Choice.Platforms[Failed] : "";
    const std::string Waited = " does not answer (waited " + std::to_string(AnswerSeconds) + " s)";
    if (IsWayland(Platform))
        return "the Wayland compositor at " + Quoted(WaylandSocket(Choice)) + Waited +
               "; name one that does with WAYLAND_DISPLAY";
    if (Platform == "xcb")
        return "the X display " + Quoted(Choice.XDisplay) + NamedBy(Choice.XDisplaySource) + Waited +
               "; name one that does with -display or DISPLAY";
    return "the platform " + Quoted(Platform) + NamedBy(Choice.PlatformSource) + " did not start within " +
           std::to_string(AnswerSeconds) + " s";
}

std::string NoScreen(const std::string &Platform, const std::vector<std::string> &Logged)
{
    std::string Line = "the platform " + Platform + " has no screen to show the window on";
    // The latest message is taken as the nearest to the failure.
    if (!Logged.empty())
        Line += ": " + FirstLine(Logged.back());
    return Line;
}

std::optional<std::string> LostConnection(const TStartChoice &Choice, const std::string &Message)
{
    // Only a message that begins with these words is about the connection; for others the caller
    // gets nullopt.
    if (Message.rfind("The Wayland connection", 0) != 0)
        return std::nullopt;
    return "the Wayland compositor at " + Quoted(WaylandSocket(Choice)) + " (from " + WaylandSocketSource(Choice) +
           ") ended the connection during the start: " + FirstLine(Message);
}

std::string LostWayland(const TStartChoice &Choice)
{
    return "the Wayland compositor at " + Quoted(WaylandSocket(Choice)) + " (from " + WaylandSocketSource(Choice) +
           ") ended the connection during the start";
}

std::string LostXLink(const TStartChoice &Choice)
{
    return "the link to the X display " + Quoted(Choice.XDisplay) + NamedBy(Choice.XDisplaySource) +
           " broke during the start: the server ended or the connection to it was lost";
}

std::string NoOutputs(const TStartChoice &Choice)
{
    return "the Wayland compositor at " + Quoted(WaylandSocket(Choice)) + " (from " + WaylandSocketSource(Choice) +
           ") has no output to show the window on";
}

bool ShowsNoPlainWindow(const std::vector<std::string> &Logged)
{
    return Mentions(Logged, "only supports QWindow with surfaceType");
}

// Needs no log, only the choice. A problem is reported just when the whole list is Wayland,
// because with "wayland;xcb" the start can still succeed through xcb.
std::optional<std::string> WaylandProblem(const TStartChoice &Choice)
{
    // An empty list would pass the loop below as if all its platforms were Wayland.
    if (Choice.Platforms.empty())
        return std::nullopt;
    for (const std::string &Platform : Choice.Platforms)
        if (!IsWayland(Platform))
            return std::nullopt;
    return RuntimeDirProblem(Choice);
}

std::string NoWaylandShell(const TStartChoice &Choice, const std::string &Tried)
{
    return "the Wayland compositor at " + Quoted(WaylandSocket(Choice)) + " offers no window shell the toolkit can use (" +
           (Tried.empty() ? std::string("it tried xdg-shell") : "it tried " + Tried) +
           "); name one the compositor offers with QT_WAYLAND_SHELL_INTEGRATION, such as fullscreen-shell-v1";
}
