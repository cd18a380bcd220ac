"""The built program under a real window manager (openbox): placement, snapping, states, bounds."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import HEAD, SCREEN, DesktopTestCase, Program, WindowManager, XServer, wait_until  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]

MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
FOLLOW_BOX = (300, 21)   # on "Follow to cursor"


class DesktopTest(DesktopTestCase):
    WINDOW_MANAGER = "openbox"

    def setUp(self):
        self.server.move_pointer(5, 5)
        self.app = Program(self.server, BINARY)
        # A setUp that fails runs no tearDown.
        self.addCleanup(self.app.close)
        self.assertTrue(wait_until(lambda: self.app.frame_extents() != (0, 0, 0, 0)), "openbox gave no frame")
        # Placed once openbox has told the frame: what a person meets is the settled window.
        self.app.settled_frame()

    def tearDown(self):
        self.assertTrue(self.app.alive(), self.app.output())
        self.app.close()

    def test_the_frame_is_centred(self):
        self.assertTrue(self.app.frame_centred(), "frame at %s" % (self.app.frame(),))
        self.assertEqual(self.app.refresh_geometry()[2:], (556, 467))

    def maximise(self, how):
        if how == "wmctrl":
            self.server.run("wmctrl", "-i", "-r", self.app.window, "-b", "toggle,maximized_vert,maximized_horz")
        else:
            left, top, width, _ = self.app.frame()
            _, _, title, _ = self.app.frame_extents()
            self.server.run("xdotool", "mousemove", str(left + width // 3), str(top + title // 2),
                            "click", "--repeat", "2", "--delay", "80", "1")

    def test_maximise_and_restore_hold_every_time(self):
        for how in ("wmctrl", "double click on the title"):
            with self.subTest(how=how):
                for attempt in range(6):
                    self.maximise(how)
                    self.assertTrue(wait_until(lambda: self.app.state() >= MAXIMISED and
                                               self.app.frame()[2:] == SCREEN), "attempt %d: %s, frame %s" % (
                                                   attempt, self.app.state(), self.app.frame()))
                    self.maximise(how)
                    self.assertTrue(wait_until(lambda: not self.app.state() & MAXIMISED and
                                               self.app.refresh_geometry()[2:] == (556, 467)),
                                    "attempt %d: %s, frame %s" % (attempt, self.app.state(), self.app.frame()))
                    # Still maximised a moment later: the window manager's state was not undone.
                    self.maximise(how)
                    self.assertTrue(wait_until(lambda: self.app.state() >= MAXIMISED and
                                               self.app.frame()[2:] == SCREEN), "frame %s" % (self.app.frame(),))
                    self.maximise(how)
                    self.assertTrue(wait_until(lambda: not self.app.state() & MAXIMISED))

    def test_a_window_snapped_to_an_edge_is_restored_where_it_was(self):
        # Restoring moves the window before it shrinks it: a snap then would send the
        # maximised size, and the window would stay that large.
        for to, snapped in [((6, 300), (0, 300)), ((300, 4), (300, 0))]:
            with self.subTest(to=to):
                self.app.move_frame(*to)
                self.assertTrue(wait_until(lambda: self.app.frame()[:2] == snapped), "frame at %s" % (self.app.frame(),))
                for _ in range(2):
                    self.maximise("wmctrl")
                    self.assertTrue(wait_until(lambda: self.app.state() >= MAXIMISED and
                                               self.app.frame()[2:] == SCREEN))
                    self.maximise("wmctrl")
                    self.assertTrue(wait_until(lambda: not self.app.state() & MAXIMISED and
                                               self.app.frame()[:2] == snapped and
                                               self.app.refresh_geometry()[2:] == (556, 467)),
                                    "%s, frame %s" % (self.app.state(), self.app.frame()))

    def test_a_move_near_an_edge_snaps_the_frame_to_it(self):
        for to, snapped in [((6, 300), (0, 300)), ((300, 1024 - 492 - 4), (300, 1024 - 492))]:
            self.app.move_frame(*to)
            self.assertTrue(wait_until(lambda: self.app.frame()[:2] == snapped), "frame at %s" % (self.app.frame(),))

    def test_the_window_cannot_grow_past_the_desktop(self):
        self.server.run("xdotool", "windowsize", self.app.window, "32767", "32767")
        self.assertTrue(wait_until(lambda: self.app.refresh_geometry()[2:] != (556, 467)))
        width, height = self.app.refresh_geometry()[2:]
        self.assertLessEqual(width, SCREEN[0])
        self.assertLessEqual(height, SCREEN[1])
        self.assertTrue(self.app.alive(), self.app.output())


class GeometryTest(DesktopTestCase):
    """-geometry from the command line that puts the window off the screen, up to the limits of int."""

    GEOMETRIES = ["+5000+5000", "+2000+0", "+0+2000", "+2147483647+2147483647",
                  "2147483647x2147483647+2147483647+2147483647"]

    def test_the_window_comes_back_onto_the_screen(self):
        for geometry in self.GEOMETRIES:
            with self.subTest(geometry=geometry):
                app = Program(self.server, BINARY, args=("-geometry", geometry), wait_for_frame=False)
                self.addCleanup(app.close)

                def on_screen():
                    left, top, width, height = app.frame()
                    if width > SCREEN[0] or height > SCREEN[1]:
                        # As large as the screen lets it be, in a frame that cannot fit: mostly on it.
                        shown = ((min(left + width, SCREEN[0]) - max(left, 0)) *
                                 (min(top + height, SCREEN[1]) - max(top, 0)))
                        return left < SCREEN[0] and top < SCREEN[1] and 2 * shown >= width * height
                    return 0 <= left <= SCREEN[0] - width and 0 <= top <= SCREEN[1] - height
                self.assertTrue(wait_until(on_screen), "frame at %s: %s" % (app.frame(), app.output()))
                self.assertTrue(wait_until(app.painted), "no frame painted")
                self.assertTrue(app.alive(), app.output())
                self.doCleanups()


class GeometryUnderAWindowManagerTest(GeometryTest):
    WINDOW_MANAGER = "openbox"


class SeparateScreensTest(unittest.TestCase):
    """Two X screens of one display: their coordinates overlap, their pointers do not."""

    def test_a_pointer_on_the_other_screen_is_outside(self):
        server = XServer(screens=(SCREEN, SCREEN))
        self.addCleanup(server.stop)
        wm = WindowManager(server)
        self.addCleanup(wm.stop)
        app = Program(server, BINARY)
        try:
            wait_until(app.frame_centred)
            app.refresh_geometry()

            def head():
                box = server.screenshot().bounds_of(HEAD, app.client_area())
                return box and ((box[0] + box[2] + 1) // 2 - app.x, (box[1] + box[3] + 1) // 2 - app.y)

            app.click(*FOLLOW_BOX)
            app.move_pointer(450, 350)
            self.assertTrue(wait_until(lambda: head() == (450, 350), timeout=60), head())
            # The same coordinates, on the other screen.
            server.run("xdotool", "mousemove", "--screen", "1", str(app.x + 450), str(app.y + 350))
            self.assertTrue(wait_until(lambda: head() == (278, 233), timeout=60), head())
            self.assertTrue(app.alive(), app.output())
        finally:
            app.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
