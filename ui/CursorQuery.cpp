#include "CursorQuery.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr TPoint Outside{-1, -1};

bool CursorKnownOnlyInside()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

xcb_connection_t *XConnection()
{
    // Other platforms may offer the interface too (the offscreen one does), without a server.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return X11 != nullptr ? X11->connection() : nullptr;
}

// One round trip: the server tells, at one moment, whether the pointer is on the window's X
// screen (with several, its coordinates alone say nothing of that) and where it is relative
// to the window, in device pixels.
std::optional<TPoint> QueryXPointer(xcb_connection_t *Connection, const QWidget &Form)
{
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> Reply(
        xcb_query_pointer_reply(Connection, xcb_query_pointer(Connection, static_cast<xcb_window_t>(Form.winId())),
                                nullptr),
        &std::free);
    if (Reply == nullptr)
        return std::nullopt;
    if (Reply->same_screen == 0)
        return Outside;
    const qreal Ratio = Form.devicePixelRatioF();
    return TPoint{qRound(Reply->win_x / Ratio), qRound(Reply->win_y / Ratio)};
}

}  // namespace

std::optional<TPoint> QueryClientCursor(const QWidget &Form)
{
    if (QGuiApplication::primaryScreen() == nullptr)
        return std::nullopt;
    if (xcb_connection_t *Connection = XConnection())
        return QueryXPointer(Connection, Form);
    if (CursorKnownOnlyInside() && !Form.underMouse())
        return Outside;
    const QPoint Client = Form.mapFromGlobal(QCursor::pos());
    return TPoint{Client.x(), Client.y()};
}
