#include "XcbLink.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

xcb_connection_t *XcbConnection()
{
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return X11 != nullptr ? X11->connection() : nullptr;
}

// Last: Xlib's header defines names that clash with the toolkit's. Only its macro for the
// display's default screen is used, which reads a field and calls nothing.
#include <X11/Xlib.h>

TDeviceSize XScreenDeviceSize()
{
    xcb_connection_t *Connection = XcbConnection();
    if (Connection == nullptr)
        return {};
    Display *Xlib = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    const int Number = Xlib != nullptr ? DefaultScreen(Xlib) : 0;
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    for (int I = 0; Screens.rem > 0 && I < Number; ++I)
        xcb_screen_next(&Screens);
    if (Screens.rem == 0)
        return {};
    return {Screens.data->width_in_pixels, Screens.data->height_in_pixels};
}
