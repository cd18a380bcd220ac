#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

class QByteArray;
class QWindow;

// What the X server holds now for a top-level window, read with a round trip rather than
// from the events still queued: the toolkit learns of a change of state or size only once it
// has handled the events before it.
struct TServerWindow {
    // Neither maximised (either way), full screen nor hidden, as the window manager set it.
    bool Normal = true;
    // The client area's size in device pixels.
    QSize Size;
};

// What a native event of the toolkit's tells of a window's properties.
enum class TPropertyChange {
    None,
    // The property in which the window manager keeps a window's states.
    States,
    // Any other (the frame's extents among them).
    Other,
};
TPropertyChange PropertyChangeIn(const QByteArray &EventType, const void *Message);

// Whether a window manager says it runs on the screen (_NET_SUPPORTING_WM_CHECK on the root
// window). False off X11.
bool WindowManagerRuns();

// Nothing where the window is not an X11 window yet.
std::optional<TServerWindow> ReadServerWindow(const QWindow &Window);

// The frame as the X server has it now, in device pixels: the client area, its own border
// (a window manager that does not reparent draws its frame there) and the extents the window
// manager tells. The toolkit's reading leaves the client's border out.
std::optional<QRect> ReadServerFrame(const QWindow &Window);

// Whether a pointer button is down: while it is, a window manager may be moving the window
// itself, and may refuse or misplace the program's own moves. False off X11.
bool PointerButtonHeld();
