"""The built program on a desktop whose monitors come, go and change size (Xvnc and openbox)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import Program, WindowManager, XServer, wait_until  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]

MONITOR = (1280, 1024)


class MonitorTest(unittest.TestCase):
    def start(self, size, monitors=False):
        """A desktop of one screen of size, split into two monitors side by side if asked."""
        self.server = XServer(screens=(size,), vnc=True)
        self.addCleanup(self.server.stop)
        if monitors:
            self.server.run("xrandr", "--setmonitor", "left", "1280/338x1024/270+0+0", "VNC-0")
            self.server.run("xrandr", "--setmonitor", "right", "1280/338x1024/270+1280+0", "none")
        wm = WindowManager(self.server)
        self.addCleanup(wm.stop)
        self.app = Program(self.server, BINARY)
        self.addCleanup(self.app.close)
        self.assertTrue(wait_until(lambda: self.app.frame_extents() != (0, 0, 0, 0)), "openbox gave no frame")
        # Placed once openbox has told the frame: what a person meets is the settled window.
        wait_until(lambda: self.app.frame_centred((0, 0) + MONITOR))

    def move_frame(self, x, y):
        self.app.move_frame(x, y)

    def test_a_move_onto_the_other_monitor_snaps_to_that_monitor(self):
        cases = [("its left edge", 1285, 1280), ("its right edge", 2560 - 558 - 6, 2560 - 558)]
        for name, x, snapped in cases:
            with self.subTest(edge=name):
                self.start((2 * MONITOR[0], MONITOR[1]), monitors=True)
                frame_width = self.app.frame()[2]
                self.assertEqual(frame_width, 558)
                self.move_frame(x, 300)
                self.assertTrue(wait_until(lambda: self.app.frame()[0] == snapped), self.app.frame())
                self.doCleanups()

    def test_a_window_on_a_removed_monitor_comes_back(self):
        self.start((2 * MONITOR[0], MONITOR[1]), monitors=True)
        self.move_frame(1600, 300)
        self.assertTrue(wait_until(lambda: self.app.frame()[0] == 1600), self.app.frame())
        self.server.run("xrandr", "--delmonitor", "right")
        self.assertTrue(wait_until(lambda: self.app.frame()[0] + self.app.frame()[2] <= MONITOR[0]),
                        self.app.frame())
        self.assertTrue(self.app.alive(), self.app.output())

    def test_a_smaller_resolution_brings_the_window_back_and_bounds_it(self):
        for width, height in [(800, 600), (640, 480)]:
            with self.subTest(mode="%dx%d" % (width, height)):
                self.start(MONITOR)
                self.move_frame(700, 500)
                self.assertTrue(wait_until(lambda: self.app.frame()[:2] == (700, 500)), self.app.frame())
                self.server.run("xrandr", "--output", "VNC-0", "--mode", "%dx%d" % (width, height))

                def inside():
                    x, y, w, h = self.app.frame()
                    return 0 <= x <= max(0, width - w) and 0 <= y <= max(0, height - h)
                self.assertTrue(wait_until(inside), self.app.frame())
                client = self.app.refresh_geometry()[2:]
                self.assertLessEqual(client[0], width)
                self.assertLessEqual(client[1], height)
                self.assertTrue(self.app.alive(), self.app.output())
                self.doCleanups()


if __name__ == "__main__":
    unittest.main(verbosity=2)
