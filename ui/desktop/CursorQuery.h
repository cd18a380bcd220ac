#pragma once

#include "Types.h"

#include <optional>

class QWidget;

// The cursor in Form's client coordinates, or nothing when the system gives no position.
// Both axes come from one reading. Where the platform cannot see the cursor outside the
// window (Wayland), a cursor that is not over the window reads as a point outside it, and so
// does a cursor on another X screen than the window's, whatever its coordinates.
std::optional<TPoint> QueryClientCursor(const QWidget &Form);
