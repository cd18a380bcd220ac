#include "SizeBound.h"

#include "XcbLink.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>

bool TSizeBound::Apply()
{
    // Whole screens, not their work areas: a full-screen window covers the panels.
    QRect Desktop;
    for (const QScreen *Screen : QGuiApplication::screens())
        Desktop |= Screen->geometry();
    if (Desktop.isEmpty())
        return false;
    Window.setMaximumSize(DeviceBound(Desktop.size()));
    return true;
}

void TSizeBound::Resized(bool Normal)
{
    // Where no window manager holds the size to its bounds, the window does it itself.
    const QSize Bounded = Window.size().boundedTo(Window.maximumSize()).expandedTo(Window.minimumSize());
    Held = Normal && Bounded != Window.size();
    if (Held)
        Window.resize(Bounded);
}

// A screen's size in logical pixels is its size in device pixels divided by its ratio and
// rounded: rounded up (1024 at 2.5 is 409.6, so 410), it lets the window grow a device pixel
// past the screen. Where the server tells the screen's size in device pixels, the bound is
// that size divided and rounded down.
QSize TSizeBound::DeviceBound(const QSize &Logical) const
{
    const TDeviceSize Device = XScreenDeviceSize();
    const QScreen *Screen = Window.screen();
    if (Device.Width <= 0 || Device.Height <= 0 || Screen == nullptr)
        return Logical;
    const qreal Ratio = Screen->devicePixelRatio();
    return Logical.boundedTo(QSize(static_cast<int>(std::floor(Device.Width / Ratio)),
                                   static_cast<int>(std::floor(Device.Height / Ratio))));
}
