"""The built program started with settings and displays it cannot use: one line, a status, no core."""

import ctypes
import glob
import os
import pwd
import re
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
from xharness import DesktopTestCase, Program, XServer, folder_for_others, wait_until  # noqa: E402
from xproxy import DisplayNumber, DisplayProxy  # noqa: E402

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


def allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def limited(**limits):
    """What a child runs before the program: core files allowed, the given limits (nofile=4 ...)."""
    def set_limits():
        allow_core_files()
        for name, value in limits.items():
            resource.setrlimit(getattr(resource, "RLIMIT_" + name.upper()), (value, value))
    return set_limits


def unused_uid():
    """A user id with no account and no process, so that a limit of one process lets the
    program itself start and nothing more, whatever else runs on the machine."""
    taken = {entry.pw_uid for entry in pwd.getpwall()}
    for pid in os.listdir("/proc"):
        try:
            taken.add(os.stat("/proc/" + pid).st_uid)
        except (FileNotFoundError, ValueError):
            pass
    return next(uid for uid in range(60000 + os.getpid() % 4000, 65000) if uid not in taken)


def as_user_of_no_processes(binary, uid):
    """The command that runs binary as uid, whose limit of processes lets it start no further
    one: root is held to no such limit."""
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups", "prlimit", "--nproc=1", binary]


def copies_for_others(folder, binary, env):
    """The program and the files its settings name (fonts, leak suppressions), copied into folder
    for a user who may not reach the build or the sources: their path and the settings."""
    env = dict(env)
    if "FONTCONFIG_FILE" in env:
        env["FONTCONFIG_FILE"] = shutil.copy(env["FONTCONFIG_FILE"], folder)
    if "LSAN_OPTIONS" in env:
        env["LSAN_OPTIONS"] = re.sub(r"suppressions=([^:]+)", lambda m: "suppressions=" + shutil.copy(m.group(1), folder),
                                     env["LSAN_OPTIONS"])
    return shutil.copy(binary, folder), env


def destroy_window(display, window):
    """Destroys a window as another client on the display can, without a word to its owner."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    connection = ctypes.c_void_p(xlib.XOpenDisplay(display.encode()))
    if not connection:
        raise RuntimeError("cannot open " + display)
    xlib.XDestroyWindow(connection, ctypes.c_ulong(int(window)))
    xlib.XSync(connection, 0)
    xlib.XCloseDisplay(connection)


class WaylandHangUp:
    """A Wayland socket that takes each connection and closes it at once, or after sending bytes
    no compositor would send."""

    def __init__(self, folder, garbage=False):
        self.path = os.path.join(folder, "zelgo-hang-up")
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.bind(self.path)
        self.socket.listen(4)
        self.garbage = garbage
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                client, _ = self.socket.accept()
            except OSError:
                return
            if self.garbage:
                client.sendall(b"\xff" * 64)
            client.close()

    def close(self):
        self.socket.close()
        os.unlink(self.path)


class StartupTest(DesktopTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A display number of the test's own that nobody serves, nor can start serving meanwhile.
        cls.nobody = DisplayNumber()
        cls.unserved = cls.nobody.display

    @classmethod
    def tearDownClass(cls):
        cls.nobody.release()
        super().tearDownClass()

    def start(self, env, args=(), binary=BINARY, preexec=allow_core_files, command=None):
        """Runs the program to its end in a folder of its own; returns status, error lines, cores."""
        with tempfile.TemporaryDirectory() as folder:
            os.chmod(folder, 0o777)  # also for a run as another user
            try:
                done = subprocess.run(command or [binary, *args], env=env, cwd=folder, capture_output=True,
                                      text=True, timeout=60, preexec_fn=preexec)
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

    def runtime_dir(self, written=False):
        """A runtime folder of the test's own; written when the program may leave files in it,
        removed after it has ended."""
        runtime = tempfile.mkdtemp()
        os.chmod(runtime, 0o700)
        self.addCleanup(shutil.rmtree if written else os.rmdir, runtime)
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
        status, lines, cores = self.start(self.server.env, ["-display", self.unserved])
        self.assert_one_line(status, lines, cores, '"%s"' % self.unserved, "-display", "could not be opened")
        self.assertNotIn(self.server.display + " ", lines[0])
        self.assertNotIn("no display", lines[0])

    def test_no_display_is_one_clear_line(self):
        runtime = self.runtime_dir()
        cases = [
            # what is set, the parts of the line
            ("no display named", {}, ["no display could be opened", "DISPLAY is not set", "DISPLAY=:0"]),
            ("a display nobody serves", {"DISPLAY": self.unserved}, ['X display "%s" (named by DISPLAY)' % self.unserved]),
            ("Wayland with no compositor", {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "zelgo-none",
                                            "XDG_RUNTIME_DIR": runtime},
             ["no Wayland compositor", '"%s/zelgo-none"' % runtime, "WAYLAND_DISPLAY"]),
            ("Wayland with no XDG_RUNTIME_DIR", {"QT_QPA_PLATFORM": "wayland"}, ["XDG_RUNTIME_DIR", "is not set"]),
            ("Wayland then X11, neither there", {"QT_QPA_PLATFORM": "wayland;xcb", "XDG_RUNTIME_DIR": runtime,
                                                 "DISPLAY": self.unserved},
             ["no Wayland compositor", '"%s"' % self.unserved]),
        ]
        for name, extra, parts in cases:
            with self.subTest(case=name):
                env = {k: v for k, v in without_display().items() if k != "XDG_RUNTIME_DIR"}
                status, lines, cores = self.start(dict(env, **extra))
                self.assert_one_line(status, lines, cores, *parts)

    def test_a_display_that_never_answers_is_named_in_time(self):
        silent = DisplayProxy()
        self.addCleanup(silent.close)
        began = time.monotonic()
        status, lines, cores = self.start(dict(without_display(), DISPLAY=silent.display))
        self.assertLess(time.monotonic() - began, ANSWER_SECONDS + 20)
        self.assertTrue(silent.accepted, "the program never connected")
        self.assert_one_line(status, lines, cores, '"%s"' % silent.display, "does not answer", "DISPLAY")

    def through(self, proxy, env, **kwargs):
        """The program on the display of proxy; when it fails to come up, what the links did too."""
        try:
            return Program(self.server, BINARY, env=dict(env, DISPLAY=proxy.display), **kwargs)
        except RuntimeError as error:
            raise RuntimeError("%s; the links: %s" % (error, proxy.account())) from None

    def test_a_display_that_answers_slowly_still_works(self):
        slow = DisplayProxy(self.server, hold=3)
        self.addCleanup(slow.close)
        app = self.through(slow, {})
        try:
            self.assertTrue(app.alive(), app.output())
        finally:
            app.close()

    def test_a_display_on_a_long_link_opens_the_window(self):
        # 200 ms each way, as over a forwarding across the world: the whole start takes many
        # times the time a display is given to answer at all.
        far = DisplayProxy(self.server, latency=0.2)
        self.addCleanup(far.close)
        began = time.monotonic()
        app = self.through(far, {"XDG_RUNTIME_DIR": self.runtime_dir(True)}, window_timeout=240)
        try:
            self.assertGreater(time.monotonic() - began, ANSWER_SECONDS, "the link was not slow")
            self.assertTrue(app.alive(), app.output())
            self.assertEqual(app.output(), "")
        finally:
            app.close()

    def test_a_link_lost_during_the_start_ends_with_one_line_and_no_core(self):
        # Cut while the toolkit connects, reads the server's extensions and sets up its screens,
        # where it would crash on the replies that never came; and at once, as the program's own
        # connection is made, where the toolkit's, made next, waited for ever for an answer.
        for after in (0.0, 0.15, 0.3, 0.6, 0.9, 1.2):
            with self.subTest(cut_after=after):
                lost = DisplayProxy(self.server, latency=0.02, break_after=after)
                self.addCleanup(lost.close)
                status, lines, cores = self.start(dict(without_display(), DISPLAY=lost.display,
                                                       XDG_RUNTIME_DIR=self.runtime_dir()))
                self.assertEqual(status, 1, lines)
                self.assertEqual(cores, [])
                # Xlib's own lines, which it prints before it ends the process, never come.
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith('zelgo: the link to the X display "%s"' % lost.display), lines)

    def test_a_wayland_socket_that_hangs_up_is_named(self):
        runtime = self.runtime_dir()
        for garbage in (False, True):
            with self.subTest(garbage=garbage):
                socket_ = WaylandHangUp(runtime, garbage)
                try:
                    env = dict(without_display(), QT_QPA_PLATFORM="wayland", XDG_RUNTIME_DIR=runtime,
                               WAYLAND_DISPLAY=os.path.basename(socket_.path))
                    status, lines, cores = self.start(env)
                finally:
                    socket_.close()
                self.assert_one_line(status, lines, cores, '"%s"' % socket_.path, "ended the connection")

    def test_the_toolkits_words_are_kept_when_it_aborts_or_passes_them_on(self):
        # Without XDG_RUNTIME_DIR the toolkit warns during its start; a warning made fatal
        # aborts right after it is said.
        env = {k: v for k, v in self.server.env.items() if k != "XDG_RUNTIME_DIR"}
        status, lines, _ = self.start(dict(env, QT_FATAL_WARNINGS="1"), preexec=limited(core=0))
        self.assertEqual(status, -6, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("QStandardPaths: XDG_RUNTIME_DIR not set"), lines)
        # Held through the start and passed on once the window is up: as the toolkit wrote it.
        app = Program(self.server, BINARY, env={"QT_LOGGING_RULES": "qt.qpa.screen.debug=true"})
        try:
            self.assertTrue(app.output().startswith("qt.qpa.screen: "), app.output())
        finally:
            app.close()

    def test_too_few_file_descriptors_are_named(self):
        # At 4 the plugin does not load, at 6 the event loop's library aborts, at 8 plugins of
        # its input and images do not load: all before a window.
        for limit in (4, 6, 8):
            with self.subTest(limit=limit):
                status, lines, cores = self.start(dict(self.server.env, XDG_RUNTIME_DIR=self.runtime_dir()),
                                                  preexec=limited(nofile=limit))
                self.assert_one_line(status, lines, cores, "too many open files", "limit of %d" % limit,
                                     "ulimit -n")
                self.assertNotIn("plugin", lines[0])

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv") and shutil.which("prlimit"),
                         "needs root to run the program as a user at the limit of processes")
    def test_a_user_at_the_limit_of_processes_is_told_so(self):
        # The toolkit would wait for ever on a thread of its own that never starts.
        uid = unused_uid()
        folder = folder_for_others("zelgo-nproc-")
        self.addCleanup(shutil.rmtree, folder)
        binary, env = copies_for_others(folder, BINARY, without_display())
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        os.chown(runtime, uid, uid)
        for display in (self.server.display, self.unserved):
            with self.subTest(display=display):
                status, lines, cores = self.start(dict(env, DISPLAY=display, XDG_RUNTIME_DIR=runtime),
                                                  command=as_user_of_no_processes(binary, uid))
                self.assert_one_line(status, lines, cores, "limit of processes", "ulimit -u")

    def test_a_display_whose_depth_it_cannot_draw_at_is_refused(self):
        for depth in (8, 15, 16):
            with self.subTest(depth=depth):
                server = XServer(depth=depth)
                try:
                    status, lines, cores = self.start(dict(without_display(), DISPLAY=server.display,
                                                           XDG_RUNTIME_DIR=self.runtime_dir()))
                finally:
                    server.stop()
                self.assert_one_line(status, lines, cores, "depth of %d bits" % depth, "24")

    def test_a_platform_with_no_screen_or_no_window_to_show_is_refused(self):
        cases = [("linuxfb", "has no screen"), ("vkkhrdisplay", "cannot show the window")]
        for platform, part in cases:
            with self.subTest(platform=platform):
                if platform == "linuxfb" and os.path.exists("/dev/fb0"):
                    self.skipTest("there is a framebuffer")
                env = dict(without_display(), XDG_RUNTIME_DIR=self.runtime_dir())
                status, lines, cores = self.start(env, ["-platform", platform])
                self.assert_one_line(status, lines, cores, '"%s" (named by -platform)' % platform, part)

    def test_options_for_the_toolkit_are_checked_first(self):
        folder = self.runtime_dir()
        big = os.path.join(folder, "big.qss")
        with open(big, "w") as f:
            f.write("/* %s */" % ("x" * 300 * 1024))
        fifo = os.path.join(folder, "fifo.qss")
        os.mkfifo(fifo)
        self.addCleanup(os.unlink, big)
        self.addCleanup(os.unlink, fifo)
        cases = [
            (["-visual", "0"], "names no visual"), (["-visual", "1"], "names no visual"),
            (["-visual", "0x20"], "names no visual"), (["-visual", "many"], "names no visual"),
            (["-stylesheet", "/dev/zero"], "not a file of style rules"), (["-stylesheet", fifo], "a pipe"),
            (["-stylesheet", big], "more than the 256 KiB"), (["-stylesheet=" + big], "more than the 256 KiB"),
            (["-stylesheet", folder], "a folder"), (["-stylesheet", "/nonexistent.qss"], "cannot be read"),
        ]
        for args, part in cases:
            with self.subTest(args=args):
                status, lines, cores = self.start(dict(self.server.env, XDG_RUNTIME_DIR=folder), args)
                self.assertEqual(status, 2, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(part, lines[0])
                self.assertIn(args[-1] if len(args) > 1 else big, lines[0])
                self.assertEqual(cores, [])

    def test_a_visual_the_screen_has_and_a_small_style_sheet_open_the_window(self):
        info = self.server.run("xdpyinfo")
        visual = info.split("default visual id:")[1].split()[0]
        runtime = self.runtime_dir(True)
        sheet = os.path.join(runtime, "small.qss")
        with open(sheet, "w") as f:
            f.write("QCheckBox { color: black; }\n")
        app = Program(self.server, BINARY, env={"XDG_RUNTIME_DIR": runtime},
                      args=["-visual", visual, "-stylesheet", sheet])
        try:
            self.assertTrue(app.alive(), app.output())
        finally:
            app.close()

    def test_a_ratio_is_named_as_it_was_read(self):
        env = dict(self.server.env, XDG_RUNTIME_DIR=tempfile.gettempdir(), QT_SCREEN_SCALE_FACTORS="8.00000001")
        status, lines, cores = self.start(env)
        self.assertEqual(status, 2, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("pixel ratio 8.00000001 is not", lines[0])

    def test_the_window_is_never_larger_than_the_screen_at_any_ratio(self):
        # Larger than the 1280 x 1024 screen at each: held to its bound, which a screen's size
        # in logical pixels, rounded up, would set a device pixel too far.
        for ratio in ("1.5", "2.5", "3", "3.5"):
            with self.subTest(ratio=ratio):
                app = Program(self.server, BINARY, env={"QT_SCALE_FACTOR": ratio,
                                                        "XDG_RUNTIME_DIR": self.runtime_dir(True)})
                try:
                    x, y, width, height = app.refresh_geometry()
                    self.assertGreaterEqual(min(x, y), 0, (x, y, width, height))
                    self.assertLessEqual(x + width, 1280, (x, y, width, height))
                    self.assertLessEqual(y + height, 1024, (x, y, width, height))
                finally:
                    app.close()

    def test_only_the_x_screen_the_window_is_on_is_judged(self):
        # At 4 the second screen is 250 x 25: too small, by the ratio's fault.
        server = XServer(screens=((1280, 1024), (1000, 100)))
        self.addCleanup(server.stop)
        app = Program(server, BINARY, env={"DISPLAY": server.display + ".0", "QT_SCALE_FACTOR": "4",
                                           "XDG_RUNTIME_DIR": self.runtime_dir(True)})
        try:
            self.assertTrue(app.alive(), app.output())
        finally:
            app.close()
        status, lines, cores = self.start(dict(server.env, DISPLAY=server.display + ".1", QT_SCALE_FACTOR="4",
                                               XDG_RUNTIME_DIR=self.runtime_dir()))
        self.assertEqual(status, 2, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("250 x 25", lines[0])

    def test_a_window_destroyed_by_another_client_ends_the_program_with_one_line(self):
        for follow in (False, True):
            with self.subTest(follow_cursor=follow):
                app = Program(self.server, BINARY, env={"XDG_RUNTIME_DIR": self.runtime_dir(True)})
                try:
                    if follow:
                        app.click(300, 21)  # "Follow to cursor"
                        self.assertTrue(wait_until(lambda: "Mouse" in app.title()), app.output())
                    destroy_window(self.server.display, app.window)
                    self.assertTrue(wait_until(lambda: not app.alive(), timeout=30), "the program runs on")
                    self.assertEqual(app.proc.returncode, 1, app.output())
                    self.assertEqual(app.output(), "zelgo: the window was destroyed by another program on the "
                                                   "X display\n")
                finally:
                    app.close()


@unittest.skipUnless(shutil.which("Xvnc") and shutil.which("xrandr"), "needs Xvnc and xrandr for monitors")
class LateMonitorTest(unittest.TestCase):
    """A monitor too small for the window at its ratio is refused when it comes, as at start: at 2,
    a 500 x 200 monitor is 250 x 100, narrower than the panel, though it could hold the window
    at 1."""

    def setUp(self):
        self.server = XServer(screens=((1780, 1024),), vnc=True)
        self.addCleanup(self.server.stop)
        self.server.run("xrandr", "--setmonitor", "big", "1280/338x1024/270+0+0", "VNC-0")
        self.runtime = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.runtime)

    def test_a_small_monitor_ends_the_program_at_start_and_when_it_comes(self):
        for late in (False, True):
            with self.subTest(late=late):
                if not late:
                    self.server.run("xrandr", "--setmonitor", "small", "500/132x200/53+1280+0", "none")
                    done = subprocess.run([BINARY], env=dict(self.server.env, XDG_RUNTIME_DIR=self.runtime,
                                                             QT_SCALE_FACTOR="2"),
                                          capture_output=True, text=True, timeout=60)
                    status, output = done.returncode, done.stderr
                else:
                    app = Program(self.server, BINARY, env={"XDG_RUNTIME_DIR": self.runtime, "QT_SCALE_FACTOR": "2"})
                    try:
                        self.server.run("xrandr", "--setmonitor", "small", "500/132x200/53+1280+0", "none")
                        self.assertTrue(wait_until(lambda: not app.alive(), timeout=30), "the program goes on")
                        status, output = app.proc.returncode, app.output()
                    finally:
                        app.close()
                self.server.run("xrandr", "--delmonitor", "small")
                lines = output.splitlines()
                self.assertEqual(status, 2, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("leaves it 250 x 100 pixels", lines[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
