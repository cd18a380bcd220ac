/*
 * Turns each reason for not starting into a line of text paired with an exit status:
 * BadSettingStatus for settings, NoDisplayStatus for the system, the platform and the display. The
 * helpers at the top word the parts that several lines share, such as a quoted name and the
 * setting it came from. StartFailure asks AttemptCause for the cause of each failed platform and
 * joins the answers. RuntimeDirProblem serves both WaylandProblem and WaylandCause, so the same
 * fault reads the same in either. Nothing here prints or ends the program.
 */
#include "RefusalLines.h"

#include "Layout.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

const char *const ProgramName = "zelgo";
const char *const WaylandPackage = "qt6-wayland";

std::string Quoted(const std::string &Text) { return '"' + Text + '"'; }

// The clause brings its own leading space, so an unknown source leaves no gap: "-display" gives "
// (named by -display)", an empty one gives nothing.
std::string NamedBy(const std::string &Source) { return Source.empty() ? "" : " (named by " + Source + ")"; }

std::string PlatformNamed(const std::string &Platform, const TStartChoice &Choice)
{
    return Quoted(Platform) + NamedBy(Choice.PlatformSource);
}

std::string WaylandSocketSource(const TStartChoice &Choice)
{
    // Tested first because front() may not be called on an empty string.
    if (Choice.WaylandDisplay.empty())
        return "XDG_RUNTIME_DIR, WAYLAND_DISPLAY not set";
    // A whole path does not depend on the runtime folder: "/tmp/w" is put down to WAYLAND_DISPLAY
    // alone, while "wayland-1" is put down to both variables.
    return Choice.WaylandDisplay.front() == '/' ? "WAYLAND_DISPLAY" : "XDG_RUNTIME_DIR and WAYLAND_DISPLAY";
}

std::string Compositor(const TStartChoice &Choice)
{
    return "the Wayland compositor at " + Quoted(WaylandSocket(Choice)) + " (from " + WaylandSocketSource(Choice) + ")";
}

std::string FromSettings(const std::vector<std::string> &InForce)
{
    // Settings are joined with commas, so "A=1" and "B=2" end the line with "; it comes from A=1,
    // B=2". With no setting in force the ratio is put down to the display itself.
    std::string Out;
    for (const std::string &Setting : InForce)
        Out += (Out.empty() ? "" : ", ") + Setting;
    return "; it comes from " + (Out.empty() ? std::string("the display's own settings") : Out);
}

std::string XDisplayCause(const TStartChoice &Choice)
{
    // Without a name there is nothing to quote, so this line asks for one instead of saying that a
    // display failed.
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
    // The empty case comes first, both to give it its own words and because front() below needs at
    // least one character.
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
    // Asked first: without a usable folder there is no sensible socket path to name in the line
    // below.
    if (const auto Problem = RuntimeDirProblem(Choice))
        return *Problem;
    return "no Wayland compositor answers at " + Quoted(WaylandSocket(Choice)) + " (from " +
           WaylandSocketSource(Choice) + "); start one, or name its socket with WAYLAND_DISPLAY";
}

std::string AttemptCause(const TStartChoice &Choice, const TAttempt &Attempt)
{
    switch (Attempt.Outcome) {
    case TAttempt::TOutcome::Missing:
        // The package is suggested only for a Wayland platform; another missing plugin gets just
        // its name and where that name came from.
        return "there is no platform plugin " + PlatformNamed(Attempt.Platform, Choice) +
               (IsWayland(Attempt.Platform) ? std::string("; the package ") + WaylandPackage + " provides it" : "");
    case TAttempt::TOutcome::NoXDisplay:
        return XDisplayCause(Choice);
    case TAttempt::TOutcome::NoCompositor:
        return WaylandCause(Choice);
    // Leaves the switch for the general line below, which adds the toolkit's last words if there
    // were any.
    case TAttempt::TOutcome::Failed:
        break;
    }
    return "the platform plugin " + Quoted(Attempt.Platform) + " could not start" +
           (Attempt.LastSaid ? ": " + *Attempt.LastSaid : "");
}

}  // namespace

std::string AsPrinted(const std::string &Text) { return std::string(ProgramName) + ": " + Text + "\n"; }

std::string RatioText(double Ratio)
{
    // The shortest text that reads back as the same number: 8.00000001 is not rounded to 8.
    char Text[32];  // a double's shortest form takes 24 at most
    // The shortest form has no needless digits: 1.5 gives "1.5" and 2.0 gives "2". to_chars writes
    // no final NUL, so the string is built from the two ends.
    const auto [End, Error] = std::to_chars(Text, Text + sizeof Text, Ratio);
    return Error == std::errc() ? std::string(Text, End) : std::string("?");
}

// Value must not be null, since a std::string is made from it. It is quoted as it was given, so
// the user recognises the setting.
TRefusalLine BadScaleFactor(const char *Value)
{
    return {"QT_SCALE_FACTOR=" + std::string(Value) + " is not a usable scale factor: it must be a number from " +
                RatioText(MinPixelRatio) + " to " + RatioText(MaxPixelRatio),
            BadSettingStatus};
}

TRefusalLine BadStyleSheet(const std::string &Path, const TStyleSheetFault &Fault)
{
    const std::string Named = "-stylesheet " + Path;
    switch (Fault.Kind) {
    case TStyleSheetFault::TKind::Unreadable:
        // Fault.Error is read as an errno value, and only for this kind.
        return {Named + " cannot be read: " + std::strerror(Fault.Error), BadSettingStatus};
    case TStyleSheetFault::TKind::Folder:
        return {Named + " is not a file of style rules but a folder", BadSettingStatus};
    case TStyleSheetFault::TKind::NotAFile:
        return {Named + " is not a file of style rules but a device, a pipe or a socket", BadSettingStatus};
    // Leaves the switch for the line below, the only one that uses Fault.Bytes.
    case TStyleSheetFault::TKind::TooLarge:
        break;
    }
    return {Named + " holds " + std::to_string(Fault.Bytes) + " bytes, more than the " +
                std::to_string(MaxStyleSheetBytes / 1024) + " KiB a style sheet may take",
            BadSettingStatus};
}

TRefusalLine BadVisual(const std::string &Named, const std::vector<std::uint32_t> &Visuals)
{
    // "none" stays when the list of visuals is empty. Otherwise the first one is suggested in
    // hexadecimal, as 33 becomes "0x21".
    char Suggested[16] = "none";  // "0x" and eight hexadecimal digits at most
    if (!Visuals.empty())
        std::snprintf(Suggested, sizeof Suggested, "0x%x", Visuals.front());
    return {"-visual " + Named + " names no visual of the screen; leave it out, or name one that xdpyinfo lists, "
            "such as " + Suggested,
            BadSettingStatus};
}

TRefusalLine BadPixelRatio(double Ratio, const std::vector<std::string> &InForce)
{
    return {"the screen's pixel ratio " + RatioText(Ratio) + " is not one this program can draw at (" +
                RatioText(MinPixelRatio) + " to " + RatioText(MaxPixelRatio) + ")" + FromSettings(InForce),
            BadSettingStatus};
}

TRefusalLine ScreenTooSmall(double Ratio, int Width, int Height, const std::vector<std::string> &InForce)
{
    // Width and Height are the room left at this ratio, so the line names the ratio and its
    // settings as the cause along with the size.
    return {"the screen's pixel ratio " + RatioText(Ratio) + " leaves it " + std::to_string(Width) + " x " +
                std::to_string(Height) + " pixels, too few for the window, which needs " +
                std::to_string(SmallestClientSize.width()) + " x " + std::to_string(SmallestClientSize.height()) +
                FromSettings(InForce),
            BadSettingStatus};
}

TRefusalLine FilesExhausted(rlim_t Limit)
{
    return {"too many open files: the limit of " + std::to_string(Limit) +
                " (ulimit -n) leaves the toolkit too few to load its platform; raise it, for example to 1024",
            NoDisplayStatus};
}

TRefusalLine NoThread(const std::string &Error)
{
    return {"the system will not start a thread for the program (" + Error +
                "): the limit of processes (ulimit -u) is reached, and the toolkit cannot start without threads",
            NoDisplayStatus};
}

std::optional<TRefusalLine> WaylandProblem(const TStartChoice &Choice)
{
    // An empty list has to be caught here: the loop would run through it without finding another
    // platform and treat it as Wayland alone.
    if (Choice.Platforms.empty())
        return std::nullopt;
    // One platform of another kind is enough to say nothing, since it may still come up: for
    // "wayland" then "xcb" the loop returns at "xcb".
    for (const std::string &Platform : Choice.Platforms)
        if (!IsWayland(Platform))
            return std::nullopt;
    if (const auto Problem = RuntimeDirProblem(Choice))
        return TRefusalLine{*Problem, NoDisplayStatus};
    return std::nullopt;
}

TRefusalLine StartFailure(const TStartChoice &Choice, const TFailedStart &Failed)
{
    // Causes are joined with "; " in the order of the attempts, so with two failed platforms both
    // reasons stand in the one line.
    std::string Line;
    bool PluginMissing = false;
    for (const TAttempt &Attempt : Failed.Attempts) {
        Line += (Line.empty() ? "" : "; ") + AttemptCause(Choice, Attempt);
        // Only remembered here, so that the list of plugins is added once at the end however many
        // were missing.
        PluginMissing = PluginMissing || Attempt.Outcome == TAttempt::TOutcome::Missing;
    }
    // With no attempt recorded, the fatal message is the only explanation left.
    if (Line.empty())
        return {"the windowing platform could not start: " + Failed.Fatal, NoDisplayStatus};
    if (PluginMissing)
        Line += Failed.Available.empty() ? "; no platform plugin can be found"
                                         : "; the platform plugins here are " + Failed.Available;
    return {Line, NoDisplayStatus};
}

TRefusalLine SilentDisplay(const TStartChoice &Choice, std::size_t Failed)
{
    // The number of failed platforms is also the index of the one being waited for: after one
    // failure it is Platforms[1]. A count at or past the end gives an empty name instead of a read
    // out of range.
    const std::string Platform = Failed < Choice.Platforms.size() ? Choice.Platforms[Failed] : "";
    const std::string Waited = " does not answer (waited " + std::to_string(AnswerSeconds) + " s)";
    if (IsWayland(Platform))
        return {"the Wayland compositor at " + Quoted(WaylandSocket(Choice)) + Waited +
                    "; name one that does with WAYLAND_DISPLAY",
                NoDisplayStatus};
    // Only here and for Wayland is there a display to name; any other platform gets the general
    // line below.
    if (Platform == "xcb")
        return {"the X display " + Quoted(Choice.XDisplay) + NamedBy(Choice.XDisplaySource) + Waited +
                    "; name one that does with -display or DISPLAY",
                NoDisplayStatus};
    return {"the platform " + PlatformNamed(Platform, Choice) + " did not start within " +
                std::to_string(AnswerSeconds) + " s",
            NoDisplayStatus};
}

TRefusalLine NoScreen(const std::string &Platform, const TStartChoice &Choice,
                      const std::optional<std::string> &LastSaid)
{
    return {"the platform " + PlatformNamed(Platform, Choice) + " has no screen to show the window on" +
                (LastSaid ? ": " + *LastSaid : ""),
            NoDisplayStatus};
}

TRefusalLine CannotShowWindow(const std::string &Platform, const TStartChoice &Choice)
{
    return {"the platform " + PlatformNamed(Platform, Choice) +
                " cannot show the window; name one that can with -platform or QT_QPA_PLATFORM, for example xcb or "
                "wayland",
            NoDisplayStatus};
}

TRefusalLine BadDepth(int Depth)
{
    // Takes NoDisplayStatus, not the status for settings: the depth belongs to the display.
    return {"the display's depth of " + std::to_string(Depth) +
                " bits is one this program cannot draw at; it needs 24 or 32, for example from an X server started "
                "with -depth 24",
            NoDisplayStatus};
}

TRefusalLine LostWaylandConnection(const TStartChoice &Choice, const std::string &Words)
{
    // Words go in unchanged after the colon; LostWayland is the same line for when there are none.
    return {Compositor(Choice) + " ended the connection during the start: " + Words, NoDisplayStatus};
}

TRefusalLine LostWayland(const TStartChoice &Choice)
{
    return {Compositor(Choice) + " ended the connection during the start", NoDisplayStatus};
}

TRefusalLine NoOutputs(const TStartChoice &Choice)
{
    return {Compositor(Choice) + " has no output to show the window on", NoDisplayStatus};
}

TRefusalLine NoWaylandShell(const TStartChoice &Choice, const std::string &Tried)
{
    // An empty Tried is shown as xdg-shell, so the brackets always name a shell.
    return {"the Wayland compositor at " + Quoted(WaylandSocket(Choice)) +
                " offers no window shell the toolkit can use (it tried " + (Tried.empty() ? "xdg-shell" : Tried) +
                "); name one the compositor offers with QT_WAYLAND_SHELL_INTEGRATION, such as fullscreen-shell-v1",
            NoDisplayStatus};
}

TRefusalLine LostXLink(const TStartChoice &Choice)
{
    return {"the link to the X display " + Quoted(Choice.XDisplay) + NamedBy(Choice.XDisplaySource) +
                " broke during the start: the server ended or the connection to it was lost",
            NoDisplayStatus};
}

TRefusalLine WindowDestroyed() { return {"the window was destroyed by another program on the X display", NoDisplayStatus}; }
