/*
 * Turns a TColor into the opaque QColor that Qt painting takes.
 */
#pragma once

#include "Types.h"

#include <QColor>

inline QColor ToQColor(TColor C) { return QColor(RedOf(C), GreenOf(C), BlueOf(C)); }
