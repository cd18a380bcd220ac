"""A minute of random real input on the sanitizer build, under a window manager."""

import os
import random
import re
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import Program, WindowManager, XServer, status_kib  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]
SECONDS = float(os.environ.get("ZELGO_SOAK_SECONDS", "60"))
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer")


def rss_kib(pid):
    return status_kib(pid, "VmRSS")


class SoakTest(unittest.TestCase):
    def test_a_minute_of_random_input(self):
        server = XServer()
        self.addCleanup(server.stop)
        wm = WindowManager(server)
        self.addCleanup(wm.stop)
        self.soak(server, Program(server, BINARY))

    def geometry(self, server, wid):
        out = server.run("xdotool", "getwindowgeometry", "--shell", wid)
        values = dict(line.split("=") for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def rss_at_design_size(self, server, app):
        """The program's RSS in KiB with its window at design size: the images drawn at the
        window's size, and what the allocator keeps of them, are alike each time."""
        server.run("xdotool", "windowsize", app.window, "556", "467", check=False)
        time.sleep(0.5)
        return rss_kib(app.proc.pid)

    def soak(self, server, app):
        rng = random.Random(20261222)
        wid = app.window
        start = time.monotonic()
        rss_at_10s = None
        trace = []
        actions = 0
        while time.monotonic() - start < SECONDS:
            elapsed = time.monotonic() - start
            if rss_at_10s is None and elapsed >= 10:
                rss_at_10s = self.rss_at_design_size(server, app)
            if elapsed >= 5 * len(trace):
                trace.append(rss_kib(app.proc.pid))
            self.assertTrue(app.alive(), app.output())
            x, y, w, h = self.geometry(server, wid)
            choice = rng.random()
            if choice < 0.15:
                # Down to the smallest size the window takes, and back.
                size = (1, 1) if rng.random() < 0.3 else (rng.randint(1, 556), rng.randint(1, 467))
                server.run("xdotool", "windowsize", wid, str(size[0]), str(size[1]), check=False)
            elif choice < 0.22:
                server.run("xdotool", "windowminimize", wid, check=False)
                time.sleep(rng.uniform(0.1, 0.6))
                server.run("wmctrl", "-i", "-a", wid, check=False)
            elif choice < 0.42:
                # One of the check boxes, wherever the panel sits now.
                box_x = w - 283 + (21 if rng.random() < 0.5 else 117)
                if 0 <= box_x < w and 21 < h:
                    server.click(x + box_x, y + 21)
            elif choice < 0.55:
                server.click(x + rng.randint(0, max(0, w - 1)), y + rng.randint(40, max(40, h - 1)), button=3)
                time.sleep(0.35)
                if rng.random() < 0.7:
                    server.click(x + rng.randint(0, max(0, w - 1)) + 40, y + h // 2 + rng.randint(5, 70))
                else:
                    server.run("xdotool", "key", "Escape", check=False)
            else:
                inside = rng.random() < 0.6
                px = x + rng.randint(0, max(0, w - 1)) if inside else rng.randint(0, 1279)
                py = y + rng.randint(0, max(0, h - 1)) if inside else rng.randint(0, 1023)
                server.move_pointer(px, py)
            actions += 1
            time.sleep(rng.uniform(0.02, 0.25))

        server.run("xdotool", "key", "Escape", check=False)
        rss_end = self.rss_at_design_size(server, app)
        self.assertTrue(app.alive(), app.output())
        extra = set(app.windows()) - {wid}
        self.assertEqual(extra, set(), "a window beside the main one is open (an error report?)")
        self.assertIsNotNone(rss_at_10s)
        self.assertLessEqual(rss_end - rss_at_10s, 1024, "RSS grew from %d to %d KiB" % (rss_at_10s, rss_end))

        server.run("wmctrl", "-i", "-c", wid)
        try:
            code = app.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("the program did not exit when its window was closed")
        output = app.output()
        self.assertIsNone(SANITIZER_REPORT.search(output), output)
        self.assertEqual(code, 0, output)
        print("%d actions; RSS %d KiB at 10 s, %d KiB at the end; every 5 s: %s" % (
            actions, rss_at_10s, rss_end, " ".join(map(str, trace))))


if __name__ == "__main__":
    unittest.main(verbosity=2)
