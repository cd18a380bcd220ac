#pragma once

#include <optional>
#include <string>

// The device pixel ratios the window can be drawn at: below 1 the toolkit's own widgets leave
// parts of the window undrawn; above the largest, every image drawn at device resolution
// (backing store, disc sprites, glyphs) grows into gigabytes.
inline constexpr double MinPixelRatio = 1;
inline constexpr double MaxPixelRatio = 8;

// Why a QT_SCALE_FACTOR value cannot be used, or nothing when it can. Value is the variable's
// text, or null when it is not set; an empty value is as good as none.
std::optional<std::string> ScaleFactorProblem(const char *Value);

bool UsablePixelRatio(double Ratio);

// Called right before the application object is made, with main()'s arguments. Exits with
// status 2, after one line on standard error, when a setting would make the toolkit crash,
// hang or draw at a pixel ratio the window cannot be drawn at, and with status 1 when the
// platform cannot start (a plugin missing, a display that cannot be opened or does not
// answer within AnswerSeconds), instead of the toolkit's abort or a hang. The toolkit's own
// messages from its start-up are kept back until it has started, so that a failed start
// prints the one line and nothing else. A screen that comes or changes later is held to the
// same pixel ratios, and ends the program the same way: the window could be moved onto it, and
// keeping it off would fight the window manager and the user.
void CheckStartup(int Argc, const char *const *Argv);
