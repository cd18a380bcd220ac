#include "CursorQuery.h"

#include "XcbLink.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr TPoint Outside{-1, -1};

bool CursorKnownOnlyInside()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// One round trip: the server tells, at one moment, whether the pointer is on the window's X
// screen (with several, its coordinates alone say nothing of that) and where it is relative
// to the window, in device pixels.
std::optional<TPoint> QueryXPointer(xcb_connection_t *Connection, const QWidget &Form)
{
    const TXcbReply<xcb_query_pointer_reply_t> Reply(xcb_query_pointer_reply(
        Connection, xcb_query_pointer(Connection, static_cast<xcb_window_t>(Form.winId())), nullptr));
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
    if (xcb_connection_t *Connection = XcbConnection())
        return QueryXPointer(Connection, Form);
    if (CursorKnownOnlyInside() && !Form.underMouse())
        return Outside;
    const QPoint Client = Form.mapFromGlobal(QCursor::pos());
    return TPoint{Client.x(), Client.y()};
}
