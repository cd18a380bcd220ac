/*
 * Works out which platforms the toolkit will try and which displays they lead to. The environment
 * is read first and the command line over it, so an option replaces a variable, and a built-in
 * default fills in when neither names a platform. The other functions answer questions about the
 * finished choice, down to a platform list without Wayland for when its socket path is too long.
 */
#include "StartChoice.h"

#include <cstdlib>
#include <cstring>

namespace {

// The toolkit's platform when none is named; in a Wayland session it tries Wayland first.
const char *const DefaultPlatform = "xcb";
const char *const DefaultWaylandSocket = "wayland-0";

std::string Environment(const char *Name)
{
    const char *Value = std::getenv(Name);
    return Value ? Value : "";
}

// The entries of a list such as "wayland;xcb:option=1", options and all.
std::vector<std::string> Entries(const std::string &List)
{
    std::vector<std::string> Out;
    std::size_t Start = 0;
    // Empty entries are dropped, so "wayland;;xcb" gives two. After the last entry Start becomes
    // one past the size, which ends the loop.
    while (Start <= List.size()) {
        std::size_t End = List.find(';', Start);
        if (End == std::string::npos)
            End = List.size();
        if (End > Start)
            Out.push_back(List.substr(Start, End - Start));
        Start = End + 1;
    }
    return Out;
}

}  // namespace

std::vector<std::string> PlatformNames(const std::string &List)
{
    std::vector<std::string> Names;
    for (const std::string &Entry : Entries(List))
        if (const std::string Name = Entry.substr(0, Entry.find(':')); !Name.empty())
            Names.push_back(Name);
    return Names;
}

TStartChoice ReadStartChoice(int Argc, const char *const *Argv)
{
    TStartChoice Out;
    std::string Platforms = Environment("QT_QPA_PLATFORM");
    if (!Platforms.empty()) {
        Out.PlatformSource = "QT_QPA_PLATFORM";
        Out.PlatformList = Platforms;
    }
    Out.XDisplay = Environment("DISPLAY");
    Out.XDisplaySource = "DISPLAY";
    for (int I = 1; I < Argc; ++I) {
        // The toolkit takes its options with one dash or two, their values as the next argument.
        std::string Argument = Argv[I];
        if (Argument.rfind("--", 0) == 0)
            Argument.erase(0, 1);
        if (Argument.rfind("-stylesheet=", 0) == 0)
            Out.StyleSheet = Argument.substr(std::strlen("-stylesheet="));
        // An option in the last place has no value to take. The "-stylesheet=" form carries its
        // own, so it is looked at before this.
        if (I + 1 >= Argc)
            break;
        if (Argument == "-platform") {
            Platforms = Argv[++I];
            Out.PlatformSource = "-platform";
            Out.PlatformList = Platforms;
        } else if (Argument == "-display") {
            Out.XDisplay = Argv[++I];
            Out.XDisplaySource = "-display";
        } else if (Argument == "-visual") {
            Out.Visual = Argv[++I];
        } else if (Argument == "-stylesheet") {
            Out.StyleSheet = Argv[++I];
        }
    }
    // An empty source means that nothing named a platform. PlatformList stays empty here, so the
    // default is not mistaken for a list someone gave.
    if (Out.PlatformSource.empty()) {
        Platforms = DefaultPlatform;
        if (Environment("XDG_SESSION_TYPE") == "wayland")
            Platforms = "wayland;" + Platforms;
    }
    Out.Platforms = PlatformNames(Platforms);
    Out.RuntimeDir = Environment("XDG_RUNTIME_DIR");
    Out.WaylandDisplay = Environment("WAYLAND_DISPLAY");
    return Out;
}

// A prefix test, so it holds for "wayland-egl" and for an entry with its options still on.
bool IsWayland(const std::string &Platform) { return Platform.rfind("wayland", 0) == 0; }

bool TriesXFirst(const TStartChoice &Choice) { return !Choice.Platforms.empty() && Choice.Platforms.front() == "xcb"; }

std::string WaylandSocket(const TStartChoice &Choice)
{
    // The default also keeps Name from being empty, which front() needs. An absolute name stands
    // alone; otherwise "/run/user/1000" and "wayland-0" give "/run/user/1000/wayland-0".
    const std::string &Name = Choice.WaylandDisplay.empty() ? DefaultWaylandSocket : Choice.WaylandDisplay;
    return Name.front() == '/' ? Name : Choice.RuntimeDir + "/" + Name;
}

std::optional<std::string> PlatformsPastUnreachableWayland(const TStartChoice &Choice, std::size_t LongestPath)
{
    if (Choice.PlatformSource == "-platform" || Choice.XDisplay.empty() || WaylandSocket(Choice).size() <= LongestPath)
        return std::nullopt;
    // Left to itself, the toolkit tries Wayland first wherever WAYLAND_DISPLAY is set.
    if (Choice.PlatformSource.empty())
        return std::string(DefaultPlatform);
    std::string Rest;
    bool Dropped = false;
    // Whole entries are kept, so "wayland;xcb:option=1" leaves "xcb:option=1" with its option.
    for (const std::string &Entry : Entries(Choice.PlatformList)) {
        if (IsWayland(Entry))
            Dropped = true;
        else
            Rest += (Rest.empty() ? "" : ";") + Entry;
    }
    // Without a Wayland entry there is nothing to change, and with nothing else there is no
    // platform to fall back on.
    if (!Dropped || Rest.empty())
        return std::nullopt;
    return Rest;
}
