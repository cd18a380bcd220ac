#pragma once

#include "StartFailure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// The device pixel ratios the window can be drawn at: below 1 the toolkit's own widgets leave
// parts of the window undrawn; above the largest, every image drawn at device resolution
// (backing store, disc sprites, glyphs) grows into gigabytes.
inline constexpr double MinPixelRatio = 1;
inline constexpr double MaxPixelRatio = 8;

// Why a QT_SCALE_FACTOR value cannot be used, or nothing when it can. Value is the variable's
// text, or null when it is not set; an empty value is as good as none.
std::optional<std::string> ScaleFactorProblem(const char *Value);

bool UsablePixelRatio(double Ratio);
// A ratio as it was read, not rounded.
std::string RatioText(double Ratio);

// The display depths, in bits, at which the toolkit paints the window and its text right.
bool UsableDepth(int Depth);

// Why -visual Named cannot be used on a screen with these visuals, or nothing when it can.
std::optional<std::string> VisualProblem(const std::string &Named, const std::vector<std::uint32_t> &Visuals);

// The toolkit reads a style sheet whole, whatever it is: a device or a pipe never ends.
inline constexpr long long MaxStyleSheetBytes = 256 * 1024;
std::optional<std::string> StyleSheetProblem(const TStartChoice &Choice);

// Called right before the application object is made, with main()'s arguments. Exits with
// status 2, after one line on standard error, when a setting would make the toolkit crash,
// hang or draw at a pixel ratio the window cannot be drawn at, and with status 1 when the
// platform cannot start (a plugin missing, a display that cannot be opened or whose server
// does not answer within AnswerSeconds, no screen, a depth it cannot draw at), instead of the
// toolkit's abort or a hang. The toolkit's own messages from its start-up are kept back until
// the window is shown, so that a failed start prints the one line and nothing else; when the
// toolkit ends or aborts the process itself, they are printed as it gave them. A screen that
// comes or changes later is held to the same pixel ratios and room, and ends the program the
// same way: the window could be moved onto it, and keeping it off would fight the window
// manager and the user.
void CheckStartup(int Argc, const char *const *Argv);

// Called once the window is shown: ends the program with one line when the platform could not
// make it (one that shows only Vulkan surfaces); passes the held messages on otherwise.
void CheckWindowShown(const QWidget &Window);
