#pragma once

#include "Damage.h"
#include "OverlayPainter.h"

#include <QFont>

// What a paint with these inputs shows, read without painting, into Into, whose storage is
// reused. The overlay lines are laid out by the painter that draws them, so a paint that
// follows draws what was read.
void FrameShown(const TOverlayInput &In, bool Dot, const QFont &Font, TOverlayPainter &Overlays, TFrameShown &Into);
