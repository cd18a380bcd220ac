#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The platforms the toolkit will try, in order, and the displays they connect to, each with
// where it was named; read from the command line and the environment as the toolkit reads them.
struct TStartChoice {
    std::vector<std::string> Platforms;  // plugin names, without their options
    std::string PlatformList;            // as given, options and all; empty for the default
    std::string PlatformSource;          // "-platform", "QT_QPA_PLATFORM", or empty for the default
    std::string XDisplay;                // empty when none is named
    std::string XDisplaySource;          // "-display" or "DISPLAY"
    std::string RuntimeDir;              // XDG_RUNTIME_DIR, the folder of a Wayland socket
    std::string WaylandDisplay;          // WAYLAND_DISPLAY
    std::optional<std::string> Visual;      // -visual, as given
    std::optional<std::string> StyleSheet;  // -stylesheet, the file's path
};
TStartChoice ReadStartChoice(int Argc, const char *const *Argv);

// The platforms of a list such as "wayland;xcb:option=1".
std::vector<std::string> PlatformNames(const std::string &List);

bool IsWayland(const std::string &Platform);

// Whether the X platform is the one the toolkit tries first.
bool TriesXFirst(const TStartChoice &Choice);

// The path of the Wayland compositor's socket the toolkit connects to.
std::string WaylandSocket(const TStartChoice &Choice);

// The platforms to hand the toolkit instead, where the Wayland attempt it would make first
// cannot reach its socket (the path is longer than a socket's address holds, and libwayland
// says so in a line of its own) while an X display is named to fall back on: those that are
// not Wayland. Nothing otherwise, and never against -platform, the command line's own word.
std::optional<std::string> PlatformsPastUnreachableWayland(const TStartChoice &Choice, std::size_t LongestPath);
