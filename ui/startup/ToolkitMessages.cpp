/*
 * Turns the texts the toolkit logged during its start into facts the program can act on: which
 * platforms were tried and why each was given up, which plugins or shells were named, and whether
 * a message announces an end. ReadFailedStart passes the log through Attempts, which cuts it at
 * each given-up platform and lets Outcome judge the messages before the cut. All of this rests on
 * the toolkit's exact English wording: a text that does not match gives nothing, an empty string
 * or the general outcome Failed, not an error. Only TShellWatch remembers anything between calls.
 */
#include "ToolkitMessages.h"

#include <QString>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The text between Opening and the next quote in Text, when Text holds Opening.
std::optional<std::string> QuotedAfter(const std::string &Text, const std::string &Opening)
{
    // Opening must itself end with the opening quote, so that the search for the closing one
    // starts inside the name. A text without a closing quote gives nothing.
    const std::size_t Start = Text.find(Opening);
    if (Start == std::string::npos)
        return std::nullopt;
    const std::size_t From = Start + Opening.size();
    const std::size_t End = Text.find('"', From);
    return End == std::string::npos ? std::nullopt : std::optional(Text.substr(From, End - From));
}

bool Mentions(const std::vector<std::string> &Texts, const char *Part)
{
    for (const std::string &Text : Texts)
        if (Text.find(Part) != std::string::npos)
            return true;
    return false;
}

std::optional<std::string> LastOf(const std::vector<std::string> &Texts)
{
    return Texts.empty() ? std::nullopt : std::optional(Texts.back());
}

TAttempt::TOutcome Outcome(const std::string &Platform, bool Found, const std::vector<std::string> &Before)
{
    if (!Found)
        return TAttempt::TOutcome::Missing;
    if (Platform == "xcb" && Mentions(Before, "could not connect to display"))
        return TAttempt::TOutcome::NoXDisplay;
    // A test of the beginning only, so that "wayland-egl" counts as well as "wayland".
    if (Platform.rfind("wayland", 0) == 0 && Mentions(Before, "Failed to create wl_display"))
        return TAttempt::TOutcome::NoCompositor;
    return TAttempt::TOutcome::Failed;
}

// The attempts the toolkit logged, in order, each with the messages before it.
std::vector<TAttempt> Attempts(const std::vector<std::string> &Logged)
{
    std::vector<TAttempt> Out;
    std::vector<std::string> Before;
    for (const std::string &Text : Logged) {
        const auto Missing = QuotedAfter(Text, "Could not find the Qt platform plugin \"");
        const auto Failed = QuotedAfter(Text, "Could not load the Qt platform plugin \"");
        if (Missing || Failed) {
            // Refers into Missing or Failed, which both live until the end of this pass.
            const std::string &Platform = Missing ? *Missing : *Failed;
            Out.push_back(TAttempt{Platform, Outcome(Platform, !Missing, Before), LastOf(Before)});
            // Each attempt is judged by its own messages alone; those after the last attempt
            // belong to none and are dropped.
            Before.clear();
        } else {
            Before.push_back(Text);
        }
    }
    return Out;
}

// "wayland-egl, minimal, xcb" from the toolkit's "Available platform plugins are: ...".
std::string AvailablePlatforms(const std::string &Fatal)
{
    const std::string Opening = "Available platform plugins are: ";
    const std::size_t Start = Fatal.find(Opening);
    if (Start == std::string::npos)
        return "";
    std::string List = Fatal.substr(Start + Opening.size());
    // Without a line break find gives npos, and the whole rest is kept.
    List = List.substr(0, List.find('\n'));
    if (!List.empty() && List.back() == '.')
        List.pop_back();
    return List;
}

// "xdg-shell, wl-shell" from the toolkit's "... the following shells QList("xdg-shell", "wl-shell")".
std::string ShellsIn(const QString &Text)
{
    std::string Out;
    // After the first bracket, splitting at the quotes gives: nothing, xdg-shell, a comma,
    // wl-shell, the closing bracket. The names stand at the odd places.
    const QStringList Parts = Text.section(QLatin1Char('('), 1).split(QLatin1Char('"'));
    for (int I = 1; I < Parts.size(); I += 2)
        Out += (Out.empty() ? "" : ", ") + Parts[I].toStdString();
    return Out;
}

// Whether an environment variable is set to something other than 0, as the toolkit reads
// its own switches.
bool SwitchOn(const char *Name)
{
    const char *Value = std::getenv(Name);
    return Value != nullptr && *Value != '\0' && std::strcmp(Value, "0") != 0;
}

}  // namespace

TFailedStart ReadFailedStart(const std::vector<std::string> &Logged, const std::string &Fatal)
{
    return TFailedStart{Attempts(Logged), AvailablePlatforms(Fatal), FirstLine(Fatal)};
}

std::size_t FailedAttempts(const std::vector<std::string> &Logged) { return Attempts(Logged).size(); }

std::string FirstLine(const std::string &Text)
{
    const std::size_t Start = Text.find_first_not_of(" \n");
    // Without a further line break the length is npos less Start, which substr cuts to what is
    // left.
    return Start == std::string::npos ? "" : Text.substr(Start, Text.find('\n', Start) - Start);
}

std::optional<std::string> LastSaid(const std::vector<std::string> &Logged)
{
    return Logged.empty() ? std::nullopt : std::optional(FirstLine(Logged.back()));
}

bool ShowsNoPlainWindow(const std::vector<std::string> &Logged)
{
    return Mentions(Logged, "only supports QWindow with surfaceType");
}

bool SaysWaylandConnectionBroke(const std::string &Message) { return Message.rfind("The Wayland connection", 0) == 0; }

bool MayBeFatal(QtMsgType Type)
{
    return ((Type == QtWarningMsg || Type == QtCriticalMsg) && SwitchOn("QT_FATAL_WARNINGS")) ||
           (Type == QtCriticalMsg && SwitchOn("QT_FATAL_CRITICALS"));
}

std::optional<std::string> TShellWatch::NoShell(const char *Category, const QString &Text)
{
    const bool Wayland = Category != nullptr && std::string_view(Category) == "qt.qpa.wayland";
    if (Wayland && Text.startsWith(QLatin1String("Loading shell integration failed"))) {
        FailureSeen = true;
        return std::nullopt;
    }
    if (!FailureSeen)
        return std::nullopt;
    // The list of shells it tried follows the failure; any other message means none comes.
    if (Wayland && Text.startsWith(QLatin1String("Attempted to load the following shells")))
        return ShellsIn(Text);
    // An empty string is still an answer, unlike nullopt: the caller must test the optional, not
    // the text. FailureSeen stays set, so later messages give an answer too, unless they repeat
    // the failure.
    return std::string();
}
