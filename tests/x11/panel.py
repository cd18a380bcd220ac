"""A panel as desktops have one: a dock window along the top or bottom edge of the screen that
reserves its height with _NET_WM_STRUT_PARTIAL. Runs until it is terminated.

    python3 panel.py top|bottom HEIGHT
"""

import ctypes
import signal
import sys

X = ctypes.CDLL("libX11.so.6")
X.XOpenDisplay.restype = ctypes.c_void_p
X.XOpenDisplay.argtypes = [ctypes.c_char_p]
X.XDefaultScreen.argtypes = [ctypes.c_void_p]
X.XDefaultRootWindow.restype = ctypes.c_ulong
X.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XCreateSimpleWindow.restype = ctypes.c_ulong
X.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
X.XInternAtom.restype = ctypes.c_ulong
X.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
X.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
X.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]

X.XSetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]


class SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long)] + [(name, ctypes.c_int) for name in (
        "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height", "width_inc",
        "height_inc", "min_aspect_x", "min_aspect_y", "max_aspect_x", "max_aspect_y", "base_width",
        "base_height", "win_gravity")]


XA_ATOM, XA_CARDINAL, PROP_MODE_REPLACE = 4, 6, 0
# The place and size are the user's: a window manager that places new windows itself (openbox
# and kwin centre them) leaves the panel along its edge.
US_POSITION, US_SIZE, P_MIN_SIZE, P_MAX_SIZE = 1, 2, 16, 32
PANEL_COLOUR = 0x304050


def set_longs(display, window, name, kind, values):
    # Format-32 properties travel as C longs, whatever their width.
    data = (ctypes.c_long * len(values))(*values)
    X.XChangeProperty(display, window, X.XInternAtom(display, name, 0), kind, 32, PROP_MODE_REPLACE, data, len(values))


def main():
    edge, height = sys.argv[1], int(sys.argv[2])
    display = X.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    screen = X.XDefaultScreen(display)
    width, screen_height = X.XDisplayWidth(display, screen), X.XDisplayHeight(display, screen)
    top = 0 if edge == "top" else screen_height - height
    window = X.XCreateSimpleWindow(display, X.XDefaultRootWindow(display), 0, top, width, height, 0, 0, PANEL_COLOUR)
    X.XStoreName(display, window, b"zelgo-test-panel")
    set_longs(display, window, b"_NET_WM_WINDOW_TYPE", XA_ATOM, [X.XInternAtom(display, b"_NET_WM_WINDOW_TYPE_DOCK", 0)])
    # left, right, top, bottom, then the start and end of each along its edge.
    strut = [0, 0, height, 0] if edge == "top" else [0, 0, 0, height]
    along = [0, 0, 0, 0, 0, width - 1, 0, 0] if edge == "top" else [0, 0, 0, 0, 0, 0, 0, width - 1]
    set_longs(display, window, b"_NET_WM_STRUT_PARTIAL", XA_CARDINAL, strut + along)
    set_longs(display, window, b"_NET_WM_STRUT", XA_CARDINAL, strut)
    hints = SizeHints(flags=US_POSITION | US_SIZE | P_MIN_SIZE | P_MAX_SIZE, x=0, y=top, width=width, height=height,
                      min_width=width, min_height=height, max_width=width, max_height=height)
    X.XSetWMNormalHints(display, window, ctypes.byref(hints))
    X.XMapWindow(display, window)
    X.XSync(display, 0)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
