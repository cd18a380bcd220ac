#pragma once

#include "StartChoice.h"
#include "StartSettings.h"
#include "ToolkitMessages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything the program says when it will not start or run on, each line with the status
// it ends with. Texts are without the program's name, which AsPrinted puts before them.

// A setting, an option or an environment variable, that the window cannot run with.
inline constexpr int BadSettingStatus = 2;
// A platform, display or system that cannot show or keep the window.
inline constexpr int NoDisplayStatus = 1;

struct TRefusalLine {
    std::string Text;
    int Status;
    bool operator==(const TRefusalLine &) const = default;
};

// The line as it goes to standard error: the program's name first, a newline last.
std::string AsPrinted(const std::string &Text);

// A ratio as it was read, not rounded.
std::string RatioText(double Ratio);

// Settings.
TRefusalLine BadScaleFactor(const char *Value);
TRefusalLine BadStyleSheet(const std::string &Path, const TStyleSheetFault &Fault);
TRefusalLine BadVisual(const std::string &Named, const std::vector<std::uint32_t> &Visuals);
// InForce as RatioSettingsInForce gives them.
TRefusalLine BadPixelRatio(double Ratio, const std::vector<std::string> &InForce);
TRefusalLine ScreenTooSmall(double Ratio, int Width, int Height, const std::vector<std::string> &InForce);

// The system.
TRefusalLine FilesExhausted(rlim_t Limit);
TRefusalLine NoThread(const std::string &Error);

// Why no Wayland compositor can be reached, when Wayland is the only platform to try and the
// folder of its socket is not named; nothing otherwise.
std::optional<TRefusalLine> WaylandProblem(const TStartChoice &Choice);

// Why the windowing platform could not start, told from what the toolkit was asked to use
// and what it logged on the way.
TRefusalLine StartFailure(const TStartChoice &Choice, const TFailedStart &Failed);

// A platform that has not come up in time: the display it is waiting for does not answer.
// Failed is how many of the platforms have failed already.
TRefusalLine SilentDisplay(const TStartChoice &Choice, std::size_t Failed);

// A platform (by its name as the toolkit gives it) that came up without a screen; LastSaid
// is the toolkit's latest word, if it said any.
TRefusalLine NoScreen(const std::string &Platform, const TStartChoice &Choice,
                      const std::optional<std::string> &LastSaid);
TRefusalLine CannotShowWindow(const std::string &Platform, const TStartChoice &Choice);
TRefusalLine BadDepth(int Depth);

// A Wayland compositor that ended the connection during the start, in the toolkit's Words
// or before it said so.
TRefusalLine LostWaylandConnection(const TStartChoice &Choice, const std::string &Words);
TRefusalLine LostWayland(const TStartChoice &Choice);
TRefusalLine NoOutputs(const TStartChoice &Choice);
// Tried: the shells as the toolkit lists them, or empty.
TRefusalLine NoWaylandShell(const TStartChoice &Choice, const std::string &Tried);

// An X display whose link broke during the start.
TRefusalLine LostXLink(const TStartChoice &Choice);

// At run time: the window destroyed by another client.
TRefusalLine WindowDestroyed();
