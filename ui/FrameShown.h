#pragma once

#include "Damage.h"
#include "OverlayPainter.h"

#include <QFont>

// What a paint with these inputs shows, read without painting. The overlay lines are laid out
// by the painter that draws them, so a paint that follows draws what was read.
TFrameShown FrameShown(const TOverlayInput &In, bool Dot, const QFont &Font, TOverlayPainter &Overlays);
