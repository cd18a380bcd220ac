#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rules a setting of the toolkit's is held to before and while the window is drawn.

// How long the platform may take to come up before its display counts as not answering.
inline constexpr int AnswerSeconds = 10;

// The device pixel ratios the window can be drawn at: below 1 the toolkit's own widgets leave
// parts of the window undrawn; above the largest, every image drawn at device resolution
// (backing store, disc sprites, glyphs) grows into gigabytes.
inline constexpr double MinPixelRatio = 1;
inline constexpr double MaxPixelRatio = 8;
bool UsablePixelRatio(double Ratio);

// Whether a QT_SCALE_FACTOR value gives a usable ratio, read as the toolkit reads it. Value is
// the variable's text, or null when it is not set; an empty value is as good as none.
bool UsableScaleFactor(const char *Value);

// The settings that feed a screen's pixel ratio, as "NAME=value", of those that are set.
std::vector<std::string> RatioSettingsInForce();

// Below 24 bits the toolkit cannot paint into the window at all (8) or draws text without
// antialiasing wrong (15, 16).
inline constexpr int SmallestDepth = 24;
bool UsableDepth(int Depth);

// Whether -visual Named, read as the toolkit reads it, is one of the screen's visuals.
bool ScreenHasVisual(const std::string &Named, const std::vector<std::uint32_t> &Visuals);

// The toolkit reads a style sheet whole, whatever it is: a device or a pipe never ends.
inline constexpr long long MaxStyleSheetBytes = 256 * 1024;
struct TStyleSheetFault {
    enum class TKind { Unreadable, Folder, NotAFile, TooLarge };
    TKind Kind;
    int Error = 0;        // errno, for Unreadable
    long long Bytes = 0;  // its size, for TooLarge
};
std::optional<TStyleSheetFault> StyleSheetFault(const std::string &Path);

// Loading the platform's plugins, its libraries, fonts and the display's link takes a few
// descriptors at a time: with fewer to spare the toolkit tells only that a plugin did not
// load, as if it were missing, or its event loop's library aborts. Below FewestFilesToStart
// free at the start it cannot come up whole; a failed start with fewer than FilesToStart free
// failed for want of them.
inline constexpr rlim_t FewestFilesToStart = 6;
inline constexpr rlim_t FilesToStart = 16;
// Counting costs a system call a descriptor: the start counts only under a limit this low, a
// failed start under a higher one.
inline constexpr rlim_t FilesCountedAtStart = 64;
inline constexpr rlim_t FilesCountedAtFailure = 4096;

// The limit of open files (ulimit -n) when it leaves fewer than Needed free, counted only when
// it is at most CountedUpTo; nothing otherwise.
std::optional<rlim_t> FilesShort(rlim_t Needed, rlim_t CountedUpTo);
