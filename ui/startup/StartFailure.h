#pragma once

#include <optional>
#include <string>
#include <vector>

// Why the windowing platform could not start, told from what the toolkit was asked to use
// and what it logged on the way, as one line without the program's name.

// How long the platform may take to come up before its display counts as not answering.
inline constexpr int AnswerSeconds = 10;

// The platforms the toolkit will try, in order, and the displays they connect to, each with
// where it was named; read from the command line and the environment as the toolkit reads them.
struct TStartChoice {
    std::vector<std::string> Platforms;  // plugin names, without their options
    std::string PlatformSource;          // "-platform", "QT_QPA_PLATFORM", or empty for the default
    std::string XDisplay;                // empty when none is named
    std::string XDisplaySource;          // "-display" or "DISPLAY"
    std::string RuntimeDir;              // XDG_RUNTIME_DIR, the folder of a Wayland socket
    std::string WaylandDisplay;          // WAYLAND_DISPLAY
    std::optional<std::string> Visual;      // -visual, as given
    std::optional<std::string> StyleSheet;  // -stylesheet, the file's path
};
TStartChoice ReadStartChoice(int Argc, const char *const *Argv);

// The one line (without the program's name) that says why the toolkit could not start, from
// the messages it logged on the way and the text of its fatal error.
std::string StartFailure(const TStartChoice &Choice, const std::vector<std::string> &Logged,
                         const std::string &Fatal);

// The line for a platform that has not come up in time: the display it is waiting for does not
// answer. Logged tells which of the platforms have failed already.
std::string SilentDisplay(const TStartChoice &Choice, const std::vector<std::string> &Logged);

// The line for a platform that came up without a screen; Platform is its name as the line
// should give it, Logged what the toolkit said on the way.
std::string NoScreen(const std::string &Platform, const std::vector<std::string> &Logged);

// The line for a message of the toolkit's that says its connection broke during the start,
// or nothing when Message says something else.
std::optional<std::string> LostConnection(const TStartChoice &Choice, const std::string &Message);

// The line for a Wayland compositor that closed the connection during the start, before the
// toolkit said so.
std::string LostWayland(const TStartChoice &Choice);

// The line for a Wayland compositor that has no output for the window to be on.
std::string NoOutputs(const TStartChoice &Choice);

// The path of the Wayland compositor's socket the toolkit connects to.
std::string WaylandSocket(const TStartChoice &Choice);

// Whether the toolkit said, making the window, that its platform cannot show a plain one
// (the Vulkan display platform shows only Vulkan surfaces).
bool ShowsNoPlainWindow(const std::vector<std::string> &Logged);

// The line for an X display whose link broke during the start.
std::string LostXLink(const TStartChoice &Choice);

// Why no Wayland compositor can be reached, when Wayland is the only platform to try and the
// folder of its socket is not named; nothing otherwise.
std::optional<std::string> WaylandProblem(const TStartChoice &Choice);

// The line for a Wayland compositor that offers none of the window shells the toolkit tried
// (Tried, as the toolkit lists them): the program would run on without a window.
std::string NoWaylandShell(const TStartChoice &Choice, const std::string &Tried);
