"""The built program under one of the window managers people run (ZELGO_WM, or none), with or
without a panel along an edge (ZELGO_PANEL: none, top or bottom): real drags on the title bar
and moves asked of the window manager snap the frame to the work area before and after every
change of state, and a drag or move that ends further from the edges leaves the frame exactly
where it ended; the whole frame (both axes and size) is judged after every step, and every
step counts the moves the program sends: a snap is one and its resend, never a stream.
Maximise and restore both ways, full screen and back, minimise and back hold; -geometry keeps
its place; no title bar ends under the panel or above the screen. A step the window manager
does not offer a plain window (no maximised state, a double click that shades) is judged for
what it does: the frame stays, and no move is sent. The frame is judged as drawn (the window
manager's frame window where it publishes no extents), once it has settled."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import SCREEN, DesktopTestCase, Panel, Program, wait_until  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]
WM = os.environ.get("ZELGO_WM", "openbox")
PANEL = os.environ.get("ZELGO_PANEL", "none")
PANEL_HEIGHT = 30

CLIENT = (556, 467)
MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
FULL_SCREEN = "_NET_WM_STATE_FULLSCREEN"
# Longer than any window manager's double-click time.
CLICK_GAP = 0.8
# A drag's motions come no faster than a mouse reports them: Window Maker reads no motion
# that comes within 10 ms of the last one it read, so a drag whose last motion came sooner
# would end short of where the pointer was let go.
MOTION_GAP = 0.02
# The small motions a drag begins with, a pixel each, before it goes on regardless.
START_MOTIONS = 12
# The program's snap distance: closer than this to an edge, a frame snaps there.
SNAP_DISTANCE = 10
# Moves a snap may send: the snap, and its resend where the window manager landed it off.
SNAP_MOVES = 2
# fluxbox shades a window on a double click on its title bar; icewm with a panel along the
# bottom takes no double click on a maximised window's title, a plain client's neither.
DOUBLE_CLICK_MAXIMISES = WM not in ("fluxbox", "wmaker", "bspwm", "sawfish", "blackbox", "lwm", "ctwm", "i3", "evilwm",
                                    "pekwm") and not (WM == "icewm" and PANEL == "bottom")
# pekwm grows a window over the free work area on a double click on its title (MaxFill), a plain
# client's too: no maximised state, and a second double click grows it again, undoing nothing.
DOUBLE_CLICK_FILLS = WM == "pekwm"
# sawfish and blackbox shade on a double click as well; lwm, ctwm and i3 do nothing. evilwm
# draws no title bar.
TITLED = WM not in ("bspwm", "evilwm")
# Window Maker shades on a double click too. bspwm draws no title bar: its floating windows are
# moved by asking; it has no maximised state either.
# Window Maker keeps no window off a panel on top: a frame snapped to the top has its title bar
# under it, out of a drag's reach, and is moved by asking there.
DRAGS = WM != "bspwm" and not (WM == "wmaker" and PANEL == "top")
# lwm and i3 offer no maximised state (none in _NET_SUPPORTED): asked, they leave the window.
MAXIMISES = WM not in ("bspwm", "lwm", "i3")
# i3 and evilwm minimise no window: asked, they leave the window where it is.
MINIMISES = WM not in ("i3", "evilwm")
# lwm keeps its frame's 1-pixel border round a full-screen window: the client sits inside it.
FULL_SCREEN_CLIENT = (1, 1) if WM == "lwm" else (0, 0)
# fluxbox with a panel, and icewm with one along the bottom, let no window be dragged once it
# has been full screen, a plain client neither: the window is moved by asking instead.
DRAGS_AFTER_FULL_SCREEN = not (WM == "fluxbox" and PANEL != "none" or WM == "icewm" and PANEL == "bottom")


# evilwm draws no title bar: a window is dragged anywhere on it with the Alt key held.
DRAG_KEYS = ("alt",) if WM == "evilwm" else ()

# Window managers that leave a dock's reserved edge out of the work area they publish: bspwm
# pads only its tiled windows, Window Maker keeps its own dock's, i3 publishes none at all.
STRUTS_IGNORED = {"bspwm", "wmaker", "i3"}
# Window managers that draw no frame of their own round a window.
FRAMELESS = {"none", "bspwm"}


def xwininfo(server, *args):
    out = server.run("xwininfo", *args, check=False)
    return dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)


def published_work_area(server):
    out = server.run("xprop", "-root", "_NET_WORKAREA", check=False)
    return "=" in out and tuple(int(v) for v in out.split("=", 1)[1].split(",")[:4])


def settled(read, timeout=30, gap=0.2):
    """A reading that held over two readings gap seconds apart, or the last one read."""
    end = time.monotonic() + timeout
    last = read()
    while True:
        time.sleep(gap)
        now = read()
        if now == last or time.monotonic() > end:
            return now
        last = now


class FramedProgram(Program):
    """The program, its frame judged as drawn: the window manager's frame window (the window's
    ancestor just below the root) where it publishes no extents. It writes down its own moves and
    what it read back, for a placement that went wrong to tell how."""

    def __init__(self, server, binary, env=None, **kwargs):
        super().__init__(server, binary, env=dict(env or {}, QT_LOGGING_RULES="zelgo.placement.debug=true"), **kwargs)

    def placement_log(self):
        return " | ".join(line.split(": ", 1)[1] for line in self.output().splitlines()
                          if line.startswith("zelgo.placement: "))

    def top_ancestor(self):
        window = self.window
        for _ in range(16):
            values = xwininfo(self.server, "-tree", "-id", window)
            parent = values.get("Parent window id", "").split()[0:1]
            root = values.get("Root window id", "").split()[0:1]
            if not parent or parent == root:
                return window
            window = parent[0]
        return window

    def frame(self):
        if self.frame_extents() != (0, 0, 0, 0):
            return super().frame()
        top = self.top_ancestor()
        if int(top, 0) == int(self.window, 0):
            # Not reparented: the window's own border is the frame.
            return super().frame()
        self.refresh_geometry()
        values = xwininfo(self.server, "-id", top)
        try:
            border = int(values.get("Border width", 0))
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]) + 2 * border, int(values["Height"]) + 2 * border)
        except (KeyError, ValueError):
            return super().frame()

    def margins(self):
        """(left, right, top, bottom) of the frame round the client area."""
        x, y, width, height = self.refresh_geometry()
        left, top, frame_width, frame_height = self.frame()
        return (x - left, left + frame_width - x - width, y - top, top + frame_height - y - height)

    def framed(self):
        """Whether the window manager has framed the window."""
        return WM in FRAMELESS or self.margins() != (0, 0, 0, 0)


class PanelledDesktop(DesktopTestCase):
    """The window manager, and the panel when there is one."""

    WINDOW_MANAGER = WM if WM != "none" else None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.panel = Panel(cls.server, PANEL, PANEL_HEIGHT, published=WM not in STRUTS_IGNORED) \
                if PANEL != "none" else None
        except Exception as error:
            explained = cls.wm.explained(error) if cls.wm else error
            super().tearDownClass()
            raise explained from error
        width, height = SCREEN
        # The work area is then the whole screen, the panel's edge too; without a panel of the
        # test's, the window manager's own (blackbox's toolbar) may take an edge.
        if cls.panel:
            cls.area = cls.panel.expected_work_area() if WM not in STRUTS_IGNORED else (0, 0, width, height)
        else:
            published = published_work_area(cls.server)
            cls.area = published if published and WM not in STRUTS_IGNORED else (0, 0, width, height)

    @classmethod
    def tearDownClass(cls):
        if cls.panel:
            cls.panel.stop()
        super().tearDownClass()


@unittest.skipIf(WM == "none", "drags and moves need a window manager")
class DesktopsTest(PanelledDesktop):
    def setUp(self):
        self.released = 0.0
        self.server.move_pointer(5, 5)
        self.app = FramedProgram(self.server, BINARY, traced=True)
        # A setUp that fails runs no tearDown: a window left behind would be the one the next
        # test finds by its title.
        self.addCleanup(self.app.close)
        self.assertTrue(wait_until(self.app.framed), "%s gave no frame" % WM)
        # Placed once the window manager has framed it: what a person meets is the settled
        # window, centred, in its own size.
        self.assertTrue(wait_until(lambda: settled(self.app.frame) and self.app.frame_centred(), timeout=30),
                        "%s: the frame did not settle centred: at %s, %d moves sent; the program's log: %s" % (
                            WM, self.app.frame(), self.app.configure_requests(), self.app.placement_log()))
        self.size = self.app.frame()[2:]
        self.moves = self.app.configure_requests()

    def tearDown(self):
        self.assertTrue(self.app.alive(), self.app.output())
        self.app.close()
        # A window manager that crashed explains whatever the test met after it.
        ended = self.wm.proc.poll()
        self.assertIsNone(ended, "%s ended during the test, status %s: %s" % (WM, ended, self.wm.output()))

    # What a person does.

    def move_frame(self, x, y, snapped):
        if WM in ("bspwm", "evilwm"):
            # A plain request: the window asks for north-west gravity. bspwm draws no frame;
            # evilwm takes no _NET_MOVERESIZE_WINDOW and places the client area inside its
            # border where asked, a plain client's too.
            border = (self.app.frame()[2] - self.app.refresh_geometry()[2]) // 2 if WM == "evilwm" else 0
            self.server.run("xdotool", "windowmove", self.app.window, str(x + border), str(y + border))
            return
        if WM == "i3":
            # i3 places a window moved by _NET_MOVERESIZE_WINDOW by its client area, a plain
            # client's too: asked for where the client area goes.
            left, _, top, _ = self.app.margins()
            self.app.move_frame(x + left, y + top)
            return
        if WM != "fluxbox":
            self.app.move_frame(x, y)
            return
        # fluxbox grows a window by its title's height at every move asked with
        # _NET_MOVERESIZE_WINDOW, the program's or any other; a plain request moves the client
        # area where the window's gravity says, as fluxbox reads it: the other way round once
        # when it has read it otherwise.
        left, _, top, _ = self.app.margins()
        static = "Static" in self.app.prop("WM_NORMAL_HINTS")
        for gravity in (static, not static):
            self.server.run("xdotool", "windowmove", self.app.window, str(x + left if gravity else x),
                            str(y + top if gravity else y))
            if wait_until(lambda: self.app.frame()[:2] in ((x, y), snapped), timeout=3):
                return

    def title_point(self):
        """A point on the title bar, low on it: a pointer that reaches the top of the screen
        maximises the window under some window managers."""
        left, top, width, height = self.app.frame()
        _, _, title, _ = self.app.margins()
        if WM == "evilwm":
            return left + width // 3, top + height // 3
        return left + width // 3, top + max(title // 2, title - 8)

    def press(self, x, y, *then):
        # A press soon after the last release would make a double click of the two.
        wait_until(lambda: time.monotonic() - self.released > CLICK_GAP, step=0.02)
        self.server.run("xdotool", "mousemove", str(x), str(y), *then)
        self.released = time.monotonic()

    def drag_frame(self, x, y, held=False):
        """Drags the title bar so that the frame's top left would go to x, y, and lets go;
        where the frame was let go. held: whether the pointer must hold the frame as grabbed,
        which a window manager resisting or snapping at an edge does not."""
        for _ in range(3):
            start = self.app.frame()[:2]
            at = self.drag_once(x, y, held)
            # A window manager that took the press for something else (fluxbox right after
            # leaving full screen) moved nothing: a person tries again. ctwm makes the first drag
            # after a double click a constrained move, along one axis only.
            constrained = WM == "ctwm" and any(at[a] == start[a] != (x, y)[a] and abs(at[1 - a] - (x, y)[1 - a]) < 10
                                               for a in (0, 1))
            if at[:2] != start and not constrained:
                return at
        # A frame already at the edge a drag would snap it to may be held there by the window
        # manager's own attraction to edges (pekwm's): that drag moves nothing.
        self.assertTrue(at[:2] != start or all(abs(start[a] - (x, y)[a]) < SNAP_DISTANCE for a in (0, 1)),
                        "under %s, a drag of the title bar from %s towards %s moved the frame in none of three "
                        "tries: the frame stayed at %s, the pointer was let go at %s%s" % (
                            WM, self.pressed_at, (x, y), at, self.let_go_at,
                            ", held frozen at the press" if self.froze else ""))
        return at

    def drag_once(self, x, y, held):
        left, top, _, _ = self.app.frame()
        start_x, start_y = self.title_point()
        keys = [word for key in DRAG_KEYS for word in ("keydown", key)]
        self.press(start_x, start_y, *keys, "mousedown", "1")
        self.pressed_at = (start_x, start_y)
        # Some window managers start the move at the first motion and count from there; pekwm
        # and AfterStep only past a few pixels, and count from the motion that took it past:
        # the drag begins with small motions, as a hand's does, until the frame has moved, and
        # goes on from where the window manager holds it.
        self.server.run("xdotool", "mousemove", str(start_x), str(start_y + 1))
        self.froze = self.frozen_at(self.pressed_at)
        if self.froze:
            # Nothing moves while the pointer is frozen: let go, thawed, and tried again.
            self.let_go_at = self.pressed_at
            self.let_go()
            self.thaw_pointer()
            return self.app.frame()
        grab = (start_x - left, start_y - top)
        sign = (1 if x >= left else -1, 1 if y >= top else -1)
        for pixels in range(2, 2 + START_MOTIONS):
            if self.app.frame()[:2] != (left, top):
                break
            time.sleep(MOTION_GAP)
            self.server.run("xdotool", "mousemove", str(start_x + sign[0] * pixels), str(start_y + sign[1] * pixels))
            wait_until(lambda: self.app.frame()[:2] != (left, top), timeout=0.5, step=0.02)
        if self.app.frame()[:2] != (left, top):
            # Read once the frame holds still under the pointer.
            settled(self.app.frame, timeout=2, gap=0.1)
            grab = self.grab_offset()
        start_x, start_y = left + grab[0], top + grab[1]
        steps = 8
        for step in range(1, steps + 1):
            time.sleep(MOTION_GAP)
            self.server.run("xdotool", "mousemove", str(start_x + (x - left) * step // steps),
                            str(start_y + (y - top) * step // steps))

        # Held until the window manager has moved the frame there or, snapping it by itself,
        # by the edge. A window manager that lost motions (Window Maker loses those made before
        # it has read the press) is led round a few pixels where the drag ends and back, as a
        # hand never quite holds still, so that the frame follows from where it was grabbed.
        def arrived():
            at = self.app.frame()
            return abs(at[0] - x) < 10 and abs(at[1] - y) < 10

        def following():
            return self.app.frame()[:2] in ((x, y), (x, y - 1))

        end = (start_x + x - left, start_y + y - top)
        led = False
        for attempt in range(5):
            if wait_until(following if led else arrived, timeout=2):
                break
            # A window manager that took the press for something else moves nothing at all.
            if attempt and self.app.frame()[:2] == (left, top):
                break
            for point in ((end[0] + 3, end[1] - 3), (end[0] + 6, end[1]), end):
                time.sleep(MOTION_GAP)
                self.server.run("xdotool", "mousemove", *map(str, point))
                wait_until(lambda: self.app.frame()[:2] == (left + point[0] - start_x, top + point[1] - start_y),
                           timeout=1)
            led = True
        # Where the pointer holds the title bar, the frame follows it: the grab keeps its offset
        # (counted from the press, or from where the move began) wherever the drag leads.
        # On a loaded machine the frame follows the pointer late: pointer and frame are read
        # again until they agree.
        # A drag that is not judged by its hold is let go once it has arrived: near an edge, a
        # window manager may hold the frame off the pointer by its own snapping (kwin).
        self.held_as_grabbed = wait_until(lambda: self.grab_offset() in (grab, (grab[0], grab[1] + 1)),
                                          timeout=15 if held else 0)
        self.grab = (grab, self.grab_offset())
        at = settled(self.app.frame)
        self.let_go_at = self.pointer()
        self.let_go()
        self.server.move_pointer(SCREEN[0] // 2, SCREEN[1] - 3)
        return at

    def let_go(self):
        self.server.run("xdotool", "mouseup", "1", *[word for key in DRAG_KEYS for word in ("keyup", key)])
        self.released = time.monotonic()

    def frozen_at(self, point):
        """Whether the pointer stays at point after a motion away: frozen by a synchronous grab
        the window manager took at the press and never let go (pekwm, now and then, under load,
        for the rest of its session)."""
        return not wait_until(lambda: self.pointer() != point, timeout=2)

    def thaw_pointer(self):
        """Ends a grab that holds the pointer frozen: minimised, the window takes its frame, the
        grab's window, off the screen, which ends the grab; it comes back where it was."""
        frame = self.app.frame()
        if MINIMISES:
            self.minimise()
            self.assertTrue(wait_until(self.minimised), "thawing the pointer under %s: not minimised, %s" % (
                WM, self.app.state()))
            self.unminimise()
        self.assertTrue(wait_until(lambda: settled(self.app.frame) == frame),
                        "thawing the pointer under %s: the frame did not come back to %s: at %s" % (
                            WM, frame, self.app.frame()))
        self.server.move_pointer(SCREEN[0] // 2, SCREEN[1] - 3)
        self.assertFalse(self.frozen_at(self.pressed_at), "under %s, the pointer stayed frozen at %s" % (
            WM, self.pressed_at))

    def minimise(self):
        # bspwm hides a window at its own command, not at the window's asking.
        if WM == "bspwm":
            self.server.run("bspc", "node", self.app.window, "-g", "hidden=on")
        else:
            self.server.run("xdotool", "windowminimize", self.app.window)

    def minimised(self):
        return "_NET_WM_STATE_HIDDEN" in self.app.state() or "Iconic" in self.app.prop("WM_STATE")

    def unminimise(self):
        if WM == "bspwm":
            self.server.run("bspc", "node", self.app.window, "-g", "hidden=off")
        else:
            self.server.run("wmctrl", "-i", "-a", self.app.window)

    def pointer(self):
        pointer = dict(v.split("=") for v in self.server.run("xdotool", "getmouselocation", "--shell").split())
        return int(pointer["X"]), int(pointer["Y"])

    def grab_offset(self):
        pointer = self.pointer()
        frame = self.app.frame()
        return (pointer[0] - frame[0], pointer[1] - frame[1])

    def toggle(self, *states):
        self.server.run("wmctrl", "-i", "-r", self.app.window, "-b", "toggle," + ",".join(states))

    def double_click_title(self):
        self.press(*self.title_point(), "click", "--repeat", "2", "--delay", "80", "1")
        self.server.move_pointer(SCREEN[0] // 2, SCREEN[1] - 3)

    # What is judged.

    def near_edges(self):
        """(where the frame is put, where it snaps to) once for each edge of the work area."""
        left, top, width, height = self.area
        _, _, frame_width, frame_height = self.app.frame()
        right, bottom = left + width - frame_width, top + height - frame_height
        return [((left + 6, 300), (left, 300)), ((400, top + 4), (400, top)),
                ((right - 5, 300), (right, 300)), ((300, bottom - 7), (300, bottom))]

    def assert_frame_at(self, place, what, most_moves=0):
        """The whole frame, in its own size, at place; and no more than most_moves moves sent
        by the program since the last step."""
        whole = tuple(place) + tuple(self.size)
        # Judged once it has settled: a window manager may still be placing it.
        self.assertTrue(wait_until(lambda: self.app.frame() == whole and settled(self.app.frame) == whole, timeout=30),
                        "%s under %s: the frame did not settle at %s: at %s" % (what, WM, whole, self.app.frame()))
        self.assert_moves(most_moves, what)

    def assert_moves(self, most, what):
        # Counted from the last step on: a stream of moves set off by a snap goes on meanwhile.
        moves = self.app.configure_requests()
        self.assertLessEqual(moves - self.moves, most, "%s under %s: %d moves sent" % (what, WM, moves - self.moves))
        self.moves = moves

    def assert_snaps(self, what, edge=0, how="drag"):
        how = how if DRAGS else "move"
        self.assert_moves(0, what + ", before")
        put, snapped = self.near_edges()[edge]
        if how == "drag":
            # A drag ends where the pointer let the frame go; along the edge, that is where
            # the frame stays.
            at = self.drag_frame(*put)
            snapped = (snapped[0], at[1]) if edge in (0, 2) else (at[0], snapped[1])
        else:
            self.move_frame(*put, snapped)
        self.assert_frame_at(snapped, "%s, %s" % (what, how), SNAP_MOVES)
        self.assert_title_on_the_work_area()

    def assert_stays(self, what, edge=0, how="drag"):
        """A drag or move that ends 30 pixels from an edge leaves the frame exactly there."""
        how = how if DRAGS else "move"
        self.assert_moves(0, what + ", before")
        left, top, width, height = self.area
        w, h = self.size
        put = [(left + 30, 300), (400, top + 30), (left + width - w - 30, 300), (300, top + height - h - 30)][edge]
        if how == "drag":
            at = self.drag_frame(*put, held=True)[:2]
            # A frame the window manager places off the pointer (by a gravity it reads wrong, say)
            # ends off where the user let it go.
            self.assertTrue(self.held_as_grabbed, "%s under %s: the pointer held the frame at %s, then at %s" % (
                what, WM, *self.grab))
        else:
            self.move_frame(*put, put)
            at = put
        self.assert_frame_at(at, "%s, %s, not near an edge" % (what, how))

    def move_back(self, what):
        """Moved back to the middle of the work area by asking the window manager."""
        left, top, width, height = self.area
        w, h = self.size
        to = (left + (width - w) // 2, top + (height - h) // 2)
        self.move_frame(*to, to)
        self.assert_frame_at(to, what + ", moved back")

    def assert_sequence(self, what, edge, how="drag"):
        """A snap, a move back, a drag that must not snap, one that must."""
        self.assert_snaps(what, edge, how)
        self.move_back(what)
        self.assert_stays(what, (edge + 1) % 4, how)
        self.assert_stays(what, (edge + 2) % 4, "move")
        self.assert_snaps(what, (edge + 3) % 4, how)

    def assert_title_on_the_work_area(self):
        left, top, width, height = self.area
        frame = self.app.frame()
        self.assertGreaterEqual(frame[1], top, "title bar under the panel or above the screen: %s" % (frame,))
        self.assertLessEqual(frame[1] + frame[3], top + height, frame)

    def frame_in_the_work_area(self):
        left, top, width, height = self.area
        frame = self.app.frame()
        return frame[1] >= top and frame[1] + frame[3] <= top + height

    def assert_normal(self, what):
        # Waited for whole: openbox animates a window back from minimised, its frame passing
        # through places between its icon and where it returns to.
        self.assertTrue(wait_until(lambda: not self.app.state() & (MAXIMISED | {FULL_SCREEN, "_NET_WM_STATE_HIDDEN"})
                                   and self.app.refresh_geometry()[2:] == CLIENT and self.frame_in_the_work_area()),
                        "%s under %s: %s, %s" % (what, WM, self.app.state(), self.app.frame()))
        self.assert_title_on_the_work_area()

    def assert_maximised(self, what, state=True):
        """state: whether the window manager tells the maximised state too."""
        # Window Maker keeps a maximised window off the panel, though its work area has it.
        left, top, width, height = self.panel.expected_work_area() if self.panel and WM == "wmaker" else self.area

        def fills_the_work_area():
            x, y, w, h = self.app.refresh_geometry()
            # The client area, inside the work area and nearly all of it: the frame's borders
            # go beyond the screen under some window managers, and its title takes the rest.
            return ((self.app.state() >= MAXIMISED or not state) and x >= left and y >= top and x + w <= left + width
                    and y + h <= top + height and w >= width - 12 and h >= height - 60)

        self.assertTrue(wait_until(fills_the_work_area), "%s under %s: %s, client %s" % (
            what, WM, self.app.state(), self.app.refresh_geometry()))

    def assert_full_screen(self):
        self.assertTrue(wait_until(lambda: FULL_SCREEN in self.app.state() and
                                   self.app.refresh_geometry() == FULL_SCREEN_CLIENT + SCREEN),
                        "full screen under %s: %s, client %s" % (WM, self.app.state(), self.app.refresh_geometry()))

    # The cases.

    def test_moves_snap_to_every_edge_of_the_work_area(self):
        for edge in range(4):
            with self.subTest(edge=edge):
                self.assert_sequence("drags", edge)
                self.assert_sequence("moves", (edge + 1) % 4, how="move")

    @unittest.skipIf(MAXIMISES or WM == "bspwm", "a maximised state")
    def test_a_maximise_the_window_manager_does_not_offer_moves_nothing(self):
        self.assert_sequence("before maximising", 0)
        before = self.app.frame()[:2]
        self.toggle("maximized_vert", "maximized_horz")
        self.assert_frame_at(before, "asked to maximise")
        self.assertFalse(self.app.state() & MAXIMISED, self.app.state())

    @unittest.skipUnless(TITLED and not DOUBLE_CLICK_MAXIMISES, "no title bar, or a double click maximises")
    def test_a_double_click_on_the_title_sets_off_no_move(self):
        """Whatever the window manager does on a double click on the title (shades, or nothing),
        done and undone, leaves the frame where it was, and sets off no move of the window's;
        a window grown to fill the work area is left so."""
        self.move_back("before the double click")
        before = self.app.frame()[:2]
        self.double_click_title()
        if DOUBLE_CLICK_FILLS:
            # Nothing undoes it: the window is judged filled, and left so.
            self.assert_maximised("double click", state=False)
            settled(self.app.frame)
            self.assert_moves(0, "double click")
            self.assertFalse(self.app.state() & MAXIMISED, self.app.state())
            return
        settled(self.app.frame)
        self.assert_moves(0, "double click")
        self.double_click_title()
        self.assert_frame_at(before, "double clicked twice")
        self.assert_sequence("after the double clicks", 2)

    @unittest.skipUnless(MAXIMISES, "no maximised state")
    def test_maximise_and_restore_then_moves_snap(self):
        ways = ["wmctrl"] + (["double click"] if DOUBLE_CLICK_MAXIMISES else [])
        for way in ways:
            with self.subTest(way=way):
                self.assert_sequence("before maximising", 0)
                before = self.app.frame()[:2]
                for _ in range(2):
                    self.toggle("maximized_vert", "maximized_horz") if way == "wmctrl" else self.double_click_title()
                    self.assert_maximised(way)
                    self.toggle("maximized_vert", "maximized_horz") if way == "wmctrl" else self.double_click_title()
                    self.assert_normal("restored by " + way)
                    self.assert_frame_at(before, "restored by " + way)
                self.assert_sequence("after restoring by " + way, 1)
                self.assert_sequence("after restoring by " + way, 2, how="move")

    def test_full_screen_fills_the_screen_and_comes_back(self):
        self.assert_sequence("before full screen", 1)
        before = self.app.frame()[:2]
        for _ in range(2):
            self.toggle("fullscreen")
            self.assert_full_screen()
            self.toggle("fullscreen")
            self.assert_normal("back from full screen")
            self.assert_frame_at(before, "back from full screen")
        self.assert_sequence("after full screen", 3, how="drag" if DRAGS_AFTER_FULL_SCREEN else "move")
        self.assert_sequence("after full screen", 0, how="move")

    def test_minimise_and_back_then_moves_snap(self):
        self.assert_sequence("before minimising", 3)
        before = self.app.frame()[:2]
        self.minimise()
        if not MINIMISES:
            self.assert_frame_at(before, "asked to minimise")
            self.assertNotIn("_NET_WM_STATE_HIDDEN", self.app.state())
            return
        self.assertTrue(wait_until(self.minimised), self.app.state())
        self.unminimise()
        self.assert_normal("back from minimised")
        self.assert_frame_at(before, "back from minimised")
        self.assert_sequence("after minimising", 2)
        self.assert_sequence("after minimising", 3, how="move")


class GeometryTest(PanelledDesktop):
    """-geometry keeps its place over the centring, from either corner, and a place off the
    screens is brought back; under the window manager and with none."""

    def test_the_frame_goes_where_the_command_line_puts_it(self):
        left, top, width, height = self.area
        screen_width, screen_height = SCREEN
        rows = [
            # A window manager may keep a title bar from under a panel on top.
            ("+10+20", lambda w, h: (10, max(20, top)) if app.frame()[1] != 20 else (10, 20)),
            # From the right and bottom edges of the screen to the frame's; a window manager may
            # keep the frame from over a panel along the bottom.
            ("-10-20", lambda w, h: (screen_width - 10 - w, screen_height - 20 - h)
             if app.frame()[1] + h != top + height else (screen_width - 10 - w, top + height - h)),
            ("+5000+5000", lambda w, h: (left + width - w, top + height - h)),
        ]
        for geometry, place in rows:
            with self.subTest(geometry=geometry):
                app = FramedProgram(self.server, BINARY, args=("-geometry", geometry))
                try:
                    self.assertTrue(wait_until(app.framed), "%s gave no frame" % WM)

                    def placed():
                        w, h = app.frame()[2:]
                        return app.frame() == place(w, h) + (w, h)
                    # Held there: a centring once the frame is known would come after it.
                    self.assertTrue(wait_until(placed) and wait_until(app.painted) and placed(),
                                    "-geometry %s under %s: frame at %s; the program's log: %s" % (
                                        geometry, WM, app.frame(), app.placement_log()))
                    self.assertTrue(app.alive(), app.output())
                finally:
                    app.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
