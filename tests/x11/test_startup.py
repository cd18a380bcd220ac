"""The built program started with settings and displays it cannot use: one line, a status, no core."""

import glob
import os
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import DesktopTestCase, Program  # noqa: E402

BINARY = os.path.abspath(os.environ["ZELGO_BINARY"])
XCB_PLUGIN = os.environ.get("ZELGO_XCB_PLUGIN")
ANSWER_SECONDS = 10  # how long the program waits for a display to answer

BAD_SETTINGS = [
    ("QT_SCALE_FACTOR", "-1"),
    ("QT_SCALE_FACTOR", "0"),
    ("QT_SCALE_FACTOR", "nan"),
    ("QT_SCALE_FACTOR", "inf"),
    ("QT_SCALE_FACTOR", "1e9"),
    ("QT_SCALE_FACTOR", "two"),
    ("QT_FONT_DPI", "100000"),
    ("QT_SCALE_FACTOR", "0.5"),
    ("QT_SCALE_FACTOR", "0.9"),
]


def without_display():
    return {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}


class SilentDisplay:
    """An X display whose socket takes connections and then says nothing for delay seconds, or
    ever; after the delay it passes them on to server. Its socket is abstract, so it leaves no
    file behind."""

    def __init__(self, server=None, delay=None):
        self.server, self.delay, self.accepted = server, delay, []
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        for number in range(600, 1000):
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            try:
                self.socket.bind("\0/tmp/.X11-unix/X%d" % number)
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free display number")
        self.display = ":%d" % number
        self.socket.listen(8)
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                client, _ = self.socket.accept()
            except OSError:
                return
            self.accepted.append(client)
            if self.delay is not None:
                threading.Thread(target=self._pass_on, args=(client,), daemon=True).start()

    def _pass_on(self, client):
        time.sleep(self.delay)
        upstream = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        upstream.connect("\0/tmp/.X11-unix/X" + self.server.display[1:])
        self.accepted.append(upstream)
        for source, sink in ((client, upstream), (upstream, client)):
            threading.Thread(target=self._copy, args=(source, sink), daemon=True).start()

    @staticmethod
    def _copy(source, sink):
        # With the file descriptors that come along: the toolkit hands the server its shared
        # memory that way.
        try:
            while True:
                data, fds, _, _ = source.recvmsg(65536, socket.CMSG_SPACE(64 * 4))
                if not data:
                    break
                sent = sink.sendmsg([data], fds)
                if sent < len(data):
                    sink.sendall(data[sent:])
                for level, kind, payload in fds:
                    if (level, kind) == (socket.SOL_SOCKET, socket.SCM_RIGHTS):
                        for i in range(0, len(payload) - len(payload) % 4, 4):
                            os.close(int.from_bytes(payload[i:i + 4], sys.byteorder))
        except OSError:
            pass
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def close(self):
        self.socket.close()
        for end in self.accepted:
            end.close()


def allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


class StartupTest(DesktopTestCase):
    def start(self, env, args=(), binary=BINARY):
        """Runs the program to its end in a folder of its own; returns status, error lines, cores."""
        with tempfile.TemporaryDirectory() as folder:
            try:
                done = subprocess.run([binary, *args], env=env, cwd=folder, capture_output=True, text=True,
                                      timeout=60, preexec_fn=allow_core_files)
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

    def assert_one_line(self, status, lines, cores, *parts):
        self.assertEqual(status, 1, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("zelgo: "), lines)
        for part in parts:
            self.assertIn(part, lines[0])
        self.assertNotIn("einstall", lines[0])
        self.assertEqual(cores, [])

    def runtime_dir(self):
        runtime = tempfile.mkdtemp()
        os.chmod(runtime, 0o700)
        self.addCleanup(os.rmdir, runtime)
        return runtime

    def test_a_platform_that_is_not_there_is_named_with_where_it_was_chosen(self):
        cases = [
            ("-platform", {}, ["-platform", "nosuch"]),
            ("QT_QPA_PLATFORM", {"QT_QPA_PLATFORM": "nosuch"}, []),
        ]
        for source, extra, args in cases:
            with self.subTest(source=source):
                status, lines, cores = self.start(dict(self.server.env, **extra), args)
                self.assert_one_line(status, lines, cores, '"nosuch"', source, "xcb, ", "offscreen")
                self.assertNotIn("DISPLAY", lines[0])

    @unittest.skipUnless(XCB_PLUGIN, "the X11 platform plugin is not known")
    def test_wayland_without_its_plugin_names_the_package(self):
        # The program beside a qt.conf whose plugin folder holds the X11 platform alone, as on
        # a system without qt6-wayland.
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        os.makedirs(os.path.join(folder, "plugins", "platforms"))
        os.symlink(XCB_PLUGIN, os.path.join(folder, "plugins", "platforms", os.path.basename(XCB_PLUGIN)))
        with open(os.path.join(folder, "qt.conf"), "w") as f:
            f.write("[Paths]\nPlugins=plugins\n")
        binary = shutil.copy(BINARY, folder)
        env = dict(self.server.env, XDG_RUNTIME_DIR=self.runtime_dir())
        status, lines, cores = self.start(env, ["-platform", "wayland"], binary)
        self.assert_one_line(status, lines, cores, '"wayland"', "-platform", "qt6-wayland", "are xcb")

    def test_a_display_that_cannot_be_opened_is_the_one_named(self):
        # DISPLAY names a working server: the line is about the one -display names.
        status, lines, cores = self.start(self.server.env, ["-display", ":59998"])
        self.assert_one_line(status, lines, cores, '":59998"', "-display", "could not be opened")
        self.assertNotIn(self.server.display + " ", lines[0])
        self.assertNotIn("no display", lines[0])

    def test_no_display_is_one_clear_line(self):
        runtime = self.runtime_dir()
        cases = [
            # what is set, the parts of the line
            ("no display named", {}, ["no display could be opened", "DISPLAY is not set", "DISPLAY=:0"]),
            ("a display nobody serves", {"DISPLAY": ":59999"}, ['X display ":59999" (named by DISPLAY)']),
            ("Wayland with no compositor", {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "zelgo-none",
                                            "XDG_RUNTIME_DIR": runtime},
             ["no Wayland compositor", '"%s/zelgo-none"' % runtime, "WAYLAND_DISPLAY"]),
            ("Wayland with no XDG_RUNTIME_DIR", {"QT_QPA_PLATFORM": "wayland"}, ["XDG_RUNTIME_DIR", "is not set"]),
            ("Wayland then X11, neither there", {"QT_QPA_PLATFORM": "wayland;xcb", "XDG_RUNTIME_DIR": runtime,
                                                 "DISPLAY": ":59999"},
             ["no Wayland compositor", '":59999"']),
        ]
        for name, extra, parts in cases:
            with self.subTest(case=name):
                env = {k: v for k, v in without_display().items() if k != "XDG_RUNTIME_DIR"}
                status, lines, cores = self.start(dict(env, **extra))
                self.assert_one_line(status, lines, cores, *parts)

    def test_a_display_that_never_answers_is_named_in_time(self):
        silent = SilentDisplay()
        self.addCleanup(silent.close)
        began = time.monotonic()
        status, lines, cores = self.start(dict(without_display(), DISPLAY=silent.display))
        self.assertLess(time.monotonic() - began, ANSWER_SECONDS + 20)
        self.assertTrue(silent.accepted, "the program never connected")
        self.assert_one_line(status, lines, cores, '"%s"' % silent.display, "does not answer", "DISPLAY")

    def test_a_display_that_answers_slowly_still_works(self):
        slow = SilentDisplay(self.server, delay=3)
        self.addCleanup(slow.close)
        app = Program(self.server, BINARY, env={"DISPLAY": slow.display})
        try:
            self.assertTrue(app.alive(), app.output())
        finally:
            app.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
