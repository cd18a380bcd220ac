"""The built program on a desktop whose monitors come, go and change size (Xvnc and openbox)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import Program, WindowManager, XServer, wait_until  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]

MONITOR = (1280, 1024)


class Desktop(unittest.TestCase):
    """One server and window manager for the class; a fresh program for each case."""

    SIZE = MONITOR

    @classmethod
    def setUpClass(cls):
        cls.server = XServer(screens=(cls.SIZE,), vnc=True)
        try:
            cls.set_up_server()
            cls.wm = WindowManager(cls.server)
        except BaseException:
            cls.server.stop()
            raise

    @classmethod
    def set_up_server(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        cls.wm.stop()
        cls.server.stop()

    def start(self, env=None):
        self.app = Program(self.server, BINARY, env=env)
        self.addCleanup(self.app.close)
        self.assertTrue(wait_until(lambda: self.app.frame_extents() != (0, 0, 0, 0)), "openbox gave no frame")
        # Placed once openbox has told the frame: what a person meets is the settled window.
        self.app.settled_frame()


class TwoMonitorsTest(Desktop):
    SIZE = (2 * MONITOR[0], MONITOR[1])

    @classmethod
    def set_up_server(cls):
        cls.add_right_monitor()
        cls.server.run("xrandr", "--setmonitor", "left", "1280/338x1024/270+0+0", "VNC-0")

    @classmethod
    def add_right_monitor(cls):
        cls.server.run("xrandr", "--setmonitor", "right", "1280/338x1024/270+1280+0", "none")

    def test_a_move_onto_the_other_monitor_snaps_to_that_monitor(self):
        cases = [("its left edge", 1285, 1280), ("its right edge", 2560 - 558 - 6, 2560 - 558)]
        for name, x, snapped in cases:
            with self.subTest(edge=name):
                self.start()
                self.assertEqual(self.app.frame()[2], 558)
                self.app.move_frame(x, 300)
                self.assertTrue(wait_until(lambda: self.app.frame()[0] == snapped), self.app.frame())
                self.doCleanups()

    def test_a_window_on_a_removed_monitor_comes_back(self):
        self.start()
        self.app.move_frame(1600, 300)
        # At ratio 2 a device pixel is half a logical one: the frame may land one pixel off.
        self.assertTrue(wait_until(lambda: abs(self.app.frame()[0] - 1600) <= 1), self.app.frame())
        self.server.run("xrandr", "--delmonitor", "right")
        self.addCleanup(self.add_right_monitor)
        self.assertTrue(wait_until(lambda: self.app.frame()[0] + self.app.frame()[2] <= MONITOR[0]),
                        self.app.frame())
        self.assertTrue(self.app.alive(), self.app.output())


class LateMonitorTest(Desktop):
    """A monitor that comes after the start, at a pixel ratio of its own."""

    SIZE = (2 * MONITOR[0], MONITOR[1])

    @classmethod
    def set_up_server(cls):
        cls.server.run("xrandr", "--setmonitor", "left", "1280/338x1024/270+0+0", "VNC-0")

    def start_and_add_the_right_monitor(self, factor):
        runtime = tempfile.mkdtemp()
        self.addCleanup(os.rmdir, runtime)
        # The toolkit's own warning of a missing runtime folder would be a second line.
        self.start({"QT_SCREEN_SCALE_FACTORS": "right=" + factor, "XDG_RUNTIME_DIR": runtime})
        self.server.run("xrandr", "--setmonitor", "right", "1280/338x1024/270+1280+0", "none")
        self.addCleanup(self.server.run, "xrandr", "--delmonitor", "right")

    def test_a_ratio_out_of_range_ends_the_program_with_one_line(self):
        for factor in ("1000", "150", "8.5"):
            with self.subTest(factor=factor):
                try:
                    self.start_and_add_the_right_monitor(factor)
                    status, peak_kib = self.end_of_the_program()
                    lines = self.app.output().splitlines()
                    self.assertEqual(status, 2, lines)
                    self.assertEqual(len(lines), 1, lines)
                    self.assertIn("pixel ratio", lines[0])
                    self.assertIn("QT_SCREEN_SCALE_FACTORS=right=" + factor, lines[0])
                    # What the program took before the monitor came.
                    self.assertLess(peak_kib, 200 * 1024)
                finally:
                    self.doCleanups()

    def end_of_the_program(self):
        """Waits for the program to end; its exit status and peak resident memory in KiB."""
        pid = self.app.proc.pid
        ended = wait_until(lambda: (lambda r: r if r[0] else None)(os.wait4(pid, os.WNOHANG)), timeout=30)
        self.assertTrue(ended, "the program goes on: " + self.app.output())
        _, status, usage = ended
        self.app.proc.returncode = os.waitstatus_to_exitcode(status)
        return self.app.proc.returncode, usage.ru_maxrss

    def test_a_ratio_in_range_is_drawn_at(self):
        self.start_and_add_the_right_monitor("2")
        self.app.move_frame(1600, 300)
        # At ratio 2 a device pixel is half a logical one: the frame may land one pixel off.
        self.assertTrue(wait_until(lambda: abs(self.app.frame()[0] - 1600) <= 1), self.app.frame())
        self.assertTrue(wait_until(self.app.painted), "no frame on the right monitor")
        self.assertTrue(self.app.alive(), self.app.output())

    def test_a_move_on_a_monitor_at_its_own_ratio_snaps_to_its_edge(self):
        self.start_and_add_the_right_monitor("2")
        # First onto it, far from its edges, where the toolkit hands the window over to it and
        # resizes it: a snap is not looked at while the window's size is on its way.
        self.app.move_frame(1600, 300)
        self.assertTrue(wait_until(lambda: abs(self.app.frame()[0] - 1600) <= 1 and self.app.frame()[1] == 300),
                        "the move did not land on the right monitor: %s" % (self.app.frame(),))
        size = self.app.settled_frame()[2:]
        # The monitor's top left is the same in device and logical pixels; 10 device pixels off
        # its left edge are 5 logical ones there, well inside the snap distance.
        self.app.move_frame(1290, 300)
        self.assertTrue(wait_until(lambda: self.app.frame() == (1280, 300) + size and
                                   self.app.settled_frame() == (1280, 300) + size),
                        "the frame did not snap to the right monitor's left edge, (1280, 300) + %s: at %s" % (
                            size, self.app.frame()))


class ResolutionTest(Desktop):
    def test_a_smaller_resolution_brings_the_window_back_and_bounds_it(self):
        for width, height in [(800, 600), (640, 480)]:
            with self.subTest(mode="%dx%d" % (width, height)):
                self.start()
                self.addCleanup(self.server.run, "xrandr", "--output", "VNC-0", "--mode", "%dx%d" % MONITOR)
                self.app.move_frame(700, 500)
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
