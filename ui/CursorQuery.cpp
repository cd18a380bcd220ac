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

bool CursorKnownOnlyInside()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// With several X screens, a pointer's coordinates say nothing of the screen it is on; the
// server tells whether it shares the window's.
bool PointerOnAnotherXScreen(const QWidget &Form)
{
    // Other platforms may offer the interface too (the offscreen one does), without a server.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const auto *X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *Connection = X11 != nullptr ? X11->connection() : nullptr;
    if (Connection == nullptr)
        return false;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> Reply(
        xcb_query_pointer_reply(Connection, xcb_query_pointer(Connection, static_cast<xcb_window_t>(Form.winId())),
                                nullptr),
        &std::free);
    return Reply != nullptr && Reply->same_screen == 0;
}

constexpr TPoint Outside{-1, -1};

}  // namespace

std::optional<TPoint> QueryClientCursor(const QWidget &Form)
{
    if (QGuiApplication::primaryScreen() == nullptr)
        return std::nullopt;
    if (CursorKnownOnlyInside() && !Form.underMouse())
        return Outside;
    if (PointerOnAnotherXScreen(Form))
        return Outside;
    // Each axis takes its own reading, the vertical one first.
    const int Y = QCursor::pos().y() - Form.mapToGlobal(QPoint(0, 0)).y();
    const int X = QCursor::pos().x() - Form.mapToGlobal(QPoint(0, 0)).x();
    return TPoint{X, Y};
}
