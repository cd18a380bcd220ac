#pragma once

#include "RefusalLines.h"
#include "StartChoice.h"

#include <optional>
#include <string>
#include <vector>

// What the screens the window can be on (those of its own X screen, every monitor of it) are
// held to, at the start and whenever one comes or changes: the window could be moved onto
// any of them.

// A pixel ratio the window cannot be drawn at, or too little room at it for the smallest
// window. A screen with no size is a monitor away for a moment, which no window is on.
std::optional<TRefusalLine> ScreenProblem();

// A platform that came up with no screen (a framebuffer that is not there, a compositor with
// no outputs) has nowhere to show the window. A compositor that hung up leaves the toolkit
// with no screen too, before it says that the connection broke. Logged is what the toolkit
// said on the way.
std::optional<TRefusalLine> NoScreenProblem(const TStartChoice &Choice, const std::vector<std::string> &Logged);

std::optional<TRefusalLine> DepthProblem();

// The toolkit takes -visual on trust and crashes making a window with a visual the screen
// does not have.
std::optional<TRefusalLine> VisualProblem(const TStartChoice &Choice);

// The name the toolkit gives the platform it runs on.
std::string PlatformName();
