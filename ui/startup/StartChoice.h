#pragma once

#include <optional>
#include <string>
#include <vector>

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

bool IsWayland(const std::string &Platform);

// Whether the X platform is the one the toolkit tries first.
bool TriesXFirst(const TStartChoice &Choice);

// The path of the Wayland compositor's socket the toolkit connects to.
std::string WaylandSocket(const TStartChoice &Choice);
