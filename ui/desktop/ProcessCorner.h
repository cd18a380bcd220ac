#pragma once

#include "ScreenSnap.h"

#include <optional>

// The corner the process's own -geometry counts its place from (right or bottom), read from
// the command line it was started with; nothing where it gave none such.
std::optional<TCornerPlace> CornerOfThisProcess();
