#pragma once

#include <QMargins>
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

// Whether a native event of the toolkit's may tell of a change of the frame: the window
// reparented or moved. The toolkit announces no move where the client area, as it reads it,
// stays where it was asked to go, though the frame landed elsewhere (evilwm, its border).
bool FrameEventIn(const QByteArray &EventType, const void *Message);

// Whether a window manager says it runs on the screen (_NET_SUPPORTING_WM_CHECK on the root
// window). False off X11.
bool WindowManagerRuns();

// Nothing where the window is not an X11 window yet.
std::optional<TServerWindow> ReadServerWindow(const QWindow &Window);

// The frame as drawn, from what the server holds: the window manager's frame window (Ancestor,
// the window's ancestor just below the root) where it reparents, else the window with its own
// border (Own). The extents the window manager tells (Told) stand where they fit inside the
// frame window: a frame window may also hold invisible borders. Promised: whether the window
// manager lists the extents as supported, and so will tell them once it has framed the window.
QRect DrawnFrame(const QRect &Own, const std::optional<QRect> &Ancestor, const std::optional<QMargins> &Told,
                 bool Promised);

// The frame as the X server has it now, in device pixels, read with round trips. The
// toolkit's reading leaves the client's border out.
struct TServerFrame {
    QRect Frame;
    // The frame window, invisible borders and all; the window and its border where it is
    // not reparented.
    QRect Outer;
    // The window and its border, placed as the frame was read.
    QRect Client;
};
std::optional<TServerFrame> ReadServerFrame(const QWindow &Window);

// Whether a pointer button is down: while it is, a window manager may be moving the window
// itself, and may refuse or misplace the program's own moves. False off X11.
bool PointerButtonHeld();
