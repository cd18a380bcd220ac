/*
 * Filters the application's native events for the destruction of a window that one of its
 * top-level windows still holds, and emits Lost.
 */
#include "WindowLossWatch.h"

#include "XcbLink.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

namespace {

// The high bit of an event's type tells only that another client sent it.
constexpr std::uint8_t SentEventBit = 0x80;

}  // namespace

TWindowLossWatch::TWindowLossWatch()
{
    if (XcbConnection() != nullptr)
        qGuiApp->installNativeEventFilter(this);
}

TWindowLossWatch::~TWindowLossWatch() { qGuiApp->removeNativeEventFilter(this); }

bool TWindowLossWatch::nativeEventFilter(const QByteArray &Type, void *Message, qintptr *)
{
    if (Type != "xcb_generic_event_t")
        return false;
    const auto *Event = static_cast<const xcb_generic_event_t *>(Message);
    if ((Event->response_type & ~SentEventBit) != XCB_DESTROY_NOTIFY)
        return false;
    const xcb_window_t Gone = reinterpret_cast<const xcb_destroy_notify_event_t *>(Event)->window;
    // The handle is checked first because winId() would create a platform window where there is
    // none.
    for (const QWindow *Window : QGuiApplication::topLevelWindows())
        if (Window->handle() != nullptr && Window->winId() == Gone)
            emit Lost();
    // Never consumes the event, so the toolkit still handles it.
    return false;
}
