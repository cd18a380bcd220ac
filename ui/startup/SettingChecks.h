#pragma once

#include "RefusalLines.h"
#include "StartChoice.h"

#include <optional>

// The first setting or limit, in the order they are checked, that the program cannot start
// with, read before the application object is made: the settings it cannot draw with, then what
// the toolkit would crash on, or fail on in another cause's words, before it can say anything.
std::optional<TRefusalLine> SettingProblem(const TStartChoice &Choice);
