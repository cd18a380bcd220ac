#pragma once

#include <optional>
#include <string>
#include <vector>

// The device pixel ratios the window can be drawn at: below 1 the toolkit's own widgets leave
// parts of the window undrawn; above the largest, every image drawn at device resolution
// (backing store, disc sprites, glyphs) grows into gigabytes.
inline constexpr double MinPixelRatio = 1;
inline constexpr double MaxPixelRatio = 8;

// Why a QT_SCALE_FACTOR value cannot be used, or nothing when it can. Value is the variable's
// text, or null when it is not set; an empty value is as good as none.
std::optional<std::string> ScaleFactorProblem(const char *Value);

bool UsablePixelRatio(double Ratio);

// The platforms the toolkit will try, in order, and the displays they connect to, each with
// where it was named; read from the command line and the environment as the toolkit reads them.
struct TStartChoice {
    std::vector<std::string> Platforms;  // plugin names, without their options
    std::string PlatformSource;          // "-platform", "QT_QPA_PLATFORM", or empty for the default
    std::string XDisplay;                // empty when none is named
    std::string XDisplaySource;          // "-display" or "DISPLAY"
    std::string RuntimeDir;              // XDG_RUNTIME_DIR, the folder of a Wayland socket
    std::string WaylandDisplay;          // WAYLAND_DISPLAY
};
TStartChoice ReadStartChoice(int Argc, const char *const *Argv);

// The one line (without the program's name) that says why the toolkit could not start, from
// the messages it logged on the way and the text of its fatal error.
std::string StartFailure(const TStartChoice &Choice, const std::vector<std::string> &Logged,
                         const std::string &Fatal);

// The line for a platform that has not come up in time: the display it is waiting for does not
// answer. Logged tells which of the platforms have failed already.
std::string SilentDisplay(const TStartChoice &Choice, const std::vector<std::string> &Logged);

// Why no Wayland compositor can be reached, when Wayland is the only platform to try and the
// folder of its socket is not named; nothing otherwise.
std::optional<std::string> WaylandProblem(const TStartChoice &Choice);

// Called right before the application object is made, with main()'s arguments. Exits with
// status 2, after one line on standard error, when a setting would make the toolkit crash,
// hang or draw at a pixel ratio the window cannot be drawn at, and with status 1 when the
// platform cannot start (a plugin missing, a display that cannot be opened or does not
// answer within AnswerSeconds), instead of the toolkit's abort or a hang. The toolkit's own
// messages from its start-up are kept back until it has started, so that a failed start
// prints the one line and nothing else. A screen that comes or changes later is held to the
// same pixel ratios, and ends the program the same way: the window could be moved onto it, and
// keeping it off would fight the window manager and the user.
inline constexpr int AnswerSeconds = 10;
void CheckStartup(int Argc, const char *const *Argv);
