/*
 * Checks the screens the toolkit reports and returns the first problem as a ready refusal line, or
 * nothing when the check passes. ReachableScreens supplies the screens for the ratio, size and
 * depth checks, while VisualProblem asks the X server over the toolkit's own connection. With no
 * primary screen the list is empty, so ScreenProblem and DepthProblem find nothing and
 * NoScreenProblem is the one that reports it.
 */
#include "ScreenChecks.h"

#include "Layout.h"
#include "StartSettings.h"
#include "StartWatch.h"
#include "ToolkitMessages.h"
#include "XcbLink.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>
#include <cstdlib>

namespace {

QList<QScreen *> ReachableScreens()
{
    // virtualSiblings includes the screen it is called on, so the primary one is checked too.
    const QScreen *Primary = QGuiApplication::primaryScreen();
    return Primary != nullptr ? Primary->virtualSiblings() : QList<QScreen *>();
}

// The visuals of the X screen the toolkit opens its windows on.
std::vector<std::uint32_t> ScreenVisuals(xcb_connection_t *Connection, const std::string &Display)
{
    int ScreenNumber = 0;
    char *Host = nullptr;
    int DisplayNumber = 0;
    // Zero means the name could not be parsed, and screen 0 is used then; ":0.1" gives screen 1.
    if (xcb_parse_display(Display.c_str(), &Host, &DisplayNumber, &ScreenNumber) == 0)
        ScreenNumber = 0;
    // The parser allocates the host name with malloc. It starts as null, which free accepts.
    std::free(Host);
    std::vector<std::uint32_t> Visuals;
    xcb_screen_iterator_t Screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    // Stops when the server has fewer screens than the number asked for; the list then stays
    // empty.
    for (int I = 0; Screens.rem > 0 && I < ScreenNumber; ++I)
        xcb_screen_next(&Screens);
    if (Screens.rem > 0)
        for (auto Depth = xcb_screen_allowed_depths_iterator(Screens.data); Depth.rem > 0; xcb_depth_next(&Depth))
            for (auto Visual = xcb_depth_visuals_iterator(Depth.data); Visual.rem > 0; xcb_visualtype_next(&Visual))
                Visuals.push_back(Visual.data->visual_id);
    return Visuals;
}

}  // namespace

std::optional<TRefusalLine> ScreenProblem()
{
    // Every ratio is checked before any size, so an unusable ratio on one screen is reported ahead
    // of too little room on another.
    for (const QScreen *Screen : ReachableScreens())
        if (!UsablePixelRatio(Screen->devicePixelRatio()))
            return BadPixelRatio(Screen->devicePixelRatio(), RatioSettingsInForce());
    for (const QScreen *Screen : ReachableScreens()) {
        const QSize Room = Screen->geometry().size();
        if (!Room.isEmpty() &&
            (Room.width() < SmallestClientSize.width() || Room.height() < SmallestClientSize.height()))
            return ScreenTooSmall(Screen->devicePixelRatio(), Room.width(), Room.height(), RatioSettingsInForce());
    }
    return std::nullopt;
}

std::optional<TRefusalLine> NoScreenProblem(const TStartChoice &Choice, const std::vector<std::string> &Logged)
{
    // One screen with a size is enough to pass.
    for (const QScreen *Screen : ReachableScreens())
        if (!Screen->geometry().isEmpty())
            return std::nullopt;
    // The socket is asked first, because a compositor that has gone and one without outputs both
    // leave no screen here.
    if (IsWayland(PlatformName()))
        return SocketPeerClosed(WaylandSocket(Choice)) ? LostWayland(Choice) : NoOutputs(Choice);
    return NoScreen(PlatformName(), Choice, LastSaid(Logged));
}

std::optional<TRefusalLine> DepthProblem()
{
    for (const QScreen *Screen : ReachableScreens())
        if (!UsableDepth(Screen->depth()))
            return BadDepth(Screen->depth());
    return std::nullopt;
}

std::optional<TRefusalLine> VisualProblem(const TStartChoice &Choice)
{
    if (!Choice.Visual)
        return std::nullopt;
    // Without a connection there are no visuals to compare with, so the option is not judged.
    xcb_connection_t *Connection = XcbConnection();
    if (Connection == nullptr)
        return std::nullopt;
    const std::vector<std::uint32_t> Visuals = ScreenVisuals(Connection, Choice.XDisplay);
    if (ScreenHasVisual(*Choice.Visual, Visuals))
        return std::nullopt;
    return BadVisual(*Choice.Visual, Visuals);
}

std::string PlatformName() { return QGuiApplication::platformName().toStdString(); }
