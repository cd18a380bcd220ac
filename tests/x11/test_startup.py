"""The built program started with settings and displays it cannot use: one line, a status, no core."""

import glob
import os
import resource
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import XServer  # noqa: E402

BINARY = os.path.abspath(os.environ["ZELGO_BINARY"])

BAD_SETTINGS = [
    ("QT_SCALE_FACTOR", "-1"),
    ("QT_SCALE_FACTOR", "0"),
    ("QT_SCALE_FACTOR", "nan"),
    ("QT_SCALE_FACTOR", "inf"),
    ("QT_SCALE_FACTOR", "1e9"),
    ("QT_SCALE_FACTOR", "two"),
    ("QT_FONT_DPI", "100000"),
]


def allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


class StartupTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = XServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def start(self, env):
        """Runs the program to its end in a folder of its own; returns status, error lines, cores."""
        with tempfile.TemporaryDirectory() as folder:
            try:
                done = subprocess.run([BINARY], env=env, cwd=folder, capture_output=True, text=True, timeout=60,
                                      preexec_fn=allow_core_files)
            except subprocess.TimeoutExpired:
                self.fail("the program did not end")
            lines = [line for line in done.stderr.splitlines() if line.strip()]
            return done.returncode, lines, glob.glob(os.path.join(folder, "core*"))

    def test_a_bad_setting_is_refused_by_name(self):
        for name, value in BAD_SETTINGS:
            with self.subTest(setting="%s=%s" % (name, value)):
                env = dict(self.server.env, XDG_RUNTIME_DIR=tempfile.gettempdir(), **{name: value})
                status, lines, cores = self.start(env)
                self.assertEqual(status, 2, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("%s=%s" % (name, value), lines[0])
                self.assertEqual(cores, [])

    def test_a_ratio_that_leaves_the_screen_too_small_for_the_window_is_refused(self):
        # The 1280 x 1024 screen is 160 x 128 at 8: narrower than the panel with the check boxes.
        env = dict(self.server.env, XDG_RUNTIME_DIR=tempfile.gettempdir(), QT_SCALE_FACTOR="8")
        status, lines, cores = self.start(env)
        self.assertEqual(status, 2, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("160 x 128", lines[0])
        self.assertIn("QT_SCALE_FACTOR=8", lines[0])
        self.assertEqual(cores, [])

    def test_no_display_is_one_clear_line(self):
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        runtime = tempfile.mkdtemp()
        os.chmod(runtime, 0o700)
        self.addCleanup(os.rmdir, runtime)
        cases = [
            ("no display named", {}),
            ("a display nobody serves", {"DISPLAY": ":59999"}),
            ("Wayland with no compositor", {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "zelgo-none",
                                            "XDG_RUNTIME_DIR": runtime}),
        ]
        for name, extra in cases:
            with self.subTest(case=name):
                status, lines, cores = self.start(dict(base, **extra))
                self.assertEqual(status, 1, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("no display could be opened", lines[0])
                self.assertIn("DISPLAY", lines[0])
                self.assertNotIn("einstall", lines[0])
                self.assertEqual(cores, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
