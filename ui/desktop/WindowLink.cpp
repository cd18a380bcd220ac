#include "WindowLink.h"

#include "ScreenSnap.h"
#include "WmReadings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <vector>

std::optional<TFrameLink::TReading> TWindowLink::Read() const
{
    // The server's reading, not the widget's: the widget keeps the frame it saw at the last
    // move or resize, which may be one the window manager was still building.
    const QWindow *Handle = Window.windowHandle();
    if (Handle == nullptr)
        return TReading{Window.frameGeometry(), Window.size(), Window.frameGeometry(), Window.geometry().topLeft()};
    const auto Server = ReadServerFrame(*Handle);
    if (!Server)
        return TReading{Handle->frameGeometry(), Window.size(), Handle->frameGeometry(), Handle->geometry().topLeft()};
    std::vector<TScreenScale> Screens;
    for (const QScreen *Screen : QGuiApplication::screens())
        Screens.push_back({Screen->geometry(), Screen->devicePixelRatio()});
    const QScreen *Own = Handle->screen();
    const TScreenScale Fallback{Own != nullptr ? Own->geometry() : QRect(), Handle->devicePixelRatio()};
    // The frame window by the same screen as the frame, whose top left it may hold off the screens.
    const TScreenScale &On = ScreenAtDevicePoint(Server->Frame.topLeft(), Screens, Fallback);
    return TReading{InLogicalPixels(Server->Frame, On), Window.size(), InLogicalPixels(Server->Outer, On),
                    InLogicalPixels(Server->Client, On).topLeft()};
}

void TWindowLink::SendFrameTo(const QPoint &To)
{
    // The frame's place, never the client's: the toolkit gives the window the gravity of the
    // last kind of move, and some window managers apply it to the user's own drags later.
    if (QWindow *Handle = Window.windowHandle())
        Handle->setFramePosition(To);
    else
        Window.move(To);
}

bool TWindowLink::PointerButtonHeld() const { return ::PointerButtonHeld(); }

std::int64_t TWindowLink::NowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
