#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>

// Limits and names the toolkit crashes on, or fails on with another cause's words, before
// it can say anything itself: each is read before the toolkit acts.

// Whether an X display name (":1.-1", ":1.4294967295") names a screen the toolkit reads as
// negative and crashes on: a screen past the server's last one it refuses itself.
bool NamesNegativeScreen(const std::string &Display);

// The main thread's stack the start needs: fontconfig, scanning the fonts, crashed at 100 KiB
// and came through at 104 KiB with the DejaVu faces alone; twice that leaves room for a
// system with many more fonts.
inline constexpr rlim_t StackToStart = 256 * 1024;
// The soft stack limit when it is below StackToStart, in bytes.
std::optional<rlim_t> StackShort();

// The address space the start needs: at 80 to 100 MB no thread or plugin could be mapped, at
// 111 MB the window's image shared with the server could not; 114 MB sufficed for the window
// on a 1280 x 1024 screen, and a window over a whole 4K screen needs 32 MB more for its image.
inline constexpr rlim_t AddressSpaceToStart = 160 * 1024 * 1024;
// The soft address space limit when it is below AddressSpaceToStart, in bytes.
std::optional<rlim_t> AddressSpaceShort();

// The longest path a Unix socket's address holds, its terminating zero left out.
std::size_t LongestSocketPath();
