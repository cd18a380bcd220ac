"""The built program in set-ups a new user may meet: a silent session bus, small or odd screens,
refused authorisation, odd limits and display names. Each ends in one line that names its
cause, no core, or runs with the window shown."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_startup  # noqa: E402
from test_startup import ANSWER_SECONDS, BINARY, limited, without_display  # noqa: E402
from xharness import DesktopTestCase, Program, XServer, sealed_env, wait_until  # noqa: E402
from xproxy import ListeningDisplay  # noqa: E402

# The sanitizers reserve terabytes of address space: no limit of it lets such a build start.
with open(BINARY, "rb") as binary_file:
    SANITIZED = b"__asan_init" in binary_file.read()

MiB = 1024 * 1024


def said(output):
    """What the program printed, without the leak checker's summary of its suppressions, which
    the sanitizer build adds at exit."""
    return output.split("-" * 53 + "\nSuppressions used:")[0]


class SilentBus:
    """A session bus socket that takes every connection and never says a word."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "silent-bus")
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.bind(self.path)
        self.socket.listen(8)
        self.clients = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                self.clients.append(self.socket.accept()[0])
            except OSError:
                return

    def close(self):
        self.socket.close()
        for client in self.clients:
            client.close()


class OptionedServer(XServer):
    """Xvfb with its default screen and the given options of its own; the rest is XServer's."""

    def __init__(self, *options):
        super().__init__(screens=(), options=options)


class RefusingDisplay(ListeningDisplay):
    """An X display that refuses every connection with a reason of its own, NUL bytes in it
    and after it, as a server may pad it."""

    REASON = b"No entry\0for you\r\n"

    def take(self, client):
        with client:
            client.recv(4096)
            padded = self.REASON + b"\0" * (-len(self.REASON) % 4)
            client.sendall(bytes([0, len(self.REASON)]) + (11).to_bytes(2, "little") + (0).to_bytes(2, "little")
                           + (len(padded) // 4).to_bytes(2, "little") + padded)


class Hostile(DesktopTestCase):
    start = test_startup.StartupTest.start
    runtime_dir = test_startup.StartupTest.runtime_dir


class HostileStartTest(Hostile):
    """Set-ups that end the program: one line, its status, no core."""

    def refuses(self, status, env, args=(), preexec=None, parts=()):
        kwargs = {"preexec": preexec} if preexec else {}
        code, lines, cores = self.start(env, args, **kwargs)
        self.assertEqual(code, status, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("zelgo: "), lines)
        for part in parts:
            self.assertIn(part, lines[0])
        self.assertEqual(cores, [])
        return lines[0]

    def test_a_setting_limit_or_name_it_cannot_start_with_is_named(self):
        display = self.server.display
        long_name = "w" * 120
        cases = [
            # name, status, extra environment, what the child sets, the parts of the line
            ("scale 5000", 2, {"QT_SCREEN_SCALE_FACTORS": "5000"}, None, ["QT_SCREEN_SCALE_FACTORS=5000"]),
            ("scale 1e10", 2, {"QT_SCREEN_SCALE_FACTORS": "1e10"}, None, ["QT_SCREEN_SCALE_FACTORS=1e10"]),
            ("scale 1e300", 2, {"QT_SCREEN_SCALE_FACTORS": "1e300"}, None, ["QT_SCREEN_SCALE_FACTORS=1e300"]),
            ("screen -1", 2, {"DISPLAY": display + ".-1"}, None, ['"%s.-1" (named by DISPLAY)' % display]),
            ("screen 2^32-1", 2, {"DISPLAY": display + ".4294967295"}, None, ['"%s.4294967295"' % display]),
            ("stack 64 KiB", 1, {}, limited(stack=64 * 1024), ["limit of 64 KiB", "ulimit -s"]),
            ("stack 100 KiB", 1, {}, limited(stack=100 * 1024), ["limit of 100 KiB", "ulimit -s"]),
            ("long Wayland socket", 2, {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "/" + long_name}, None,
             ['"/%s"' % long_name, "121 bytes", "107"]),
        ]
        if not SANITIZED:
            cases += [("address space %d MB" % mb, 1, {}, limited(**{"as": mb * MiB}),
                       ["limit of address space of %d KiB" % (mb * 1024), "ulimit -v", "163840 KiB"])
                      for mb in (80, 90, 95)]
        for name, status, extra, preexec, parts in cases:
            with self.subTest(case=name):
                env = dict(self.server.env, XDG_RUNTIME_DIR=self.runtime_dir(), **extra)
                line = self.refuses(status, env, preexec=preexec, parts=parts)
                self.assertNotIn("has no screen", line)
                self.assertNotIn("ulimit -u", line)

    def test_a_server_that_refuses_the_connection_is_named_with_its_reason(self):
        folder = self.runtime_dir(True)
        cookies = os.path.join(folder, "server-cookies")
        subprocess.run(["xauth", "-f", cookies, "add", ":0", ".", "0123456789abcdef0123456789abcdef"], check=True,
                       capture_output=True)
        guarded = OptionedServer("-auth", cookies)
        self.addCleanup(guarded.stop)
        refusing = RefusingDisplay()
        self.addCleanup(refusing.close)
        cases = [
            # the display, the server's reason as printed
            (guarded.display, '"Authorization required, but no authorization protocol specified"'),
            (refusing.display, '"No entry for you"'),
        ]
        for display, reason in cases:
            with self.subTest(display=display):
                env = dict(without_display(), DISPLAY=display, XAUTHORITY=os.path.join(folder, "none"),
                           XDG_RUNTIME_DIR=self.runtime_dir())
                line = self.refuses(1, env, parts=['"%s" (named by DISPLAY) refused the connection' % display,
                                                   reason, "XAUTHORITY", "xauth", "xhost"])
                self.assertTrue(line.isprintable(), repr(line))
                self.assertNotIn("name one that runs", line)

    def test_a_window_closed_by_another_client_says_so(self):
        app = Program(self.server, BINARY, env={"XDG_RUNTIME_DIR": self.runtime_dir(True)})
        try:
            self.server.run("xkill", "-id", app.window)
            self.assertTrue(wait_until(lambda: not app.alive(), timeout=30), "the program runs on after xkill")
            self.assertEqual(app.proc.returncode, 1, app.output())
            self.assertEqual(said(app.output()), 'zelgo: the X server at "%s" (named by DISPLAY) closed the '
                                                 'window\'s connection while it runs on: another program ended it, '
                                                 'as xkill does\n' % self.server.display)
        finally:
            app.close()

    def test_ctrl_q_quits_with_the_popup_menu_open(self):
        app = Program(self.server, BINARY, env={"XDG_RUNTIME_DIR": self.runtime_dir(True)})
        try:
            app.click(100, 200, button=3)
            self.assertTrue(wait_until(lambda: len(app.windows()) > 1), "the popup menu did not open")
            self.server.run("xdotool", "key", "ctrl+q")
            self.assertTrue(wait_until(lambda: not app.alive(), timeout=30), "Ctrl+Q left the program running")
            self.assertEqual(app.proc.returncode, 0, app.output())
        finally:
            app.close()


class HostileRunTest(Hostile):
    """Set-ups the toolkit runs in: the window shown, and at most the program's one line."""

    def runs(self, server=None, env=None, args=(), painted=True):
        """The program's output once its window is up; the window is closed after."""
        env = dict({"XDG_RUNTIME_DIR": self.runtime_dir(True)}, **(env or {}))
        app = Program(server or self.server, BINARY, env=env, args=args, wait_for_frame=painted)
        try:
            self.assertTrue(app.alive(), app.output())
            return app.output()
        finally:
            app.close()

    def test_a_session_bus_that_never_answers_leaves_the_window_without_accessibility(self):
        bus = SilentBus(self.runtime_dir(True))
        self.addCleanup(bus.close)
        began = time.monotonic()
        output = self.runs(env={"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + bus.path})
        self.assertLess(time.monotonic() - began, ANSWER_SECONDS + 50)
        self.assertTrue(bus.clients, "the program never connected to the bus")
        self.assertEqual(output, 'zelgo: the session bus at "unix:path=%s" (named by DBUS_SESSION_BUS_ADDRESS) does '
                                 'not answer (waited %d s): the window opens without accessibility for screen '
                                 'readers\n' % (bus.path, ANSWER_SECONDS))

    def test_the_toolkits_noise_is_kept_back_and_silence_said_in_one_line(self):
        foreign = self.runtime_dir(True)
        os.chmod(foreign, 0o755)
        style = 'zelgo: the style "nosuch" (named by -style or QT_STYLE_OVERRIDE) is not one of those here'
        no_fonts = os.path.join(self.runtime_dir(True), "fonts.conf")
        with open(no_fonts, "w") as f:
            f.write('<?xml version="1.0"?>\n<fontconfig><cachedir prefix="xdg">fontconfig</cachedir></fontconfig>\n')
        cases = [
            # name, environment, arguments, the start of the output
            ("a stale WAYLAND_DISPLAY", {"WAYLAND_DISPLAY": "zelgo-gone"}, [], ""),
            # libwayland would say so in a line of its own, and the toolkit then run on X.
            ("a WAYLAND_DISPLAY too long for a socket", {"WAYLAND_DISPLAY": "/" + "w" * 120}, [], ""),
            ("a WAYLAND_DISPLAY too long for a socket, Wayland first", {"WAYLAND_DISPLAY": "/" + "w" * 120,
                                                                         "QT_QPA_PLATFORM": "wayland;xcb"}, [], ""),
            ("no runtime folder", {"XDG_RUNTIME_DIR": "/nonexistent/run"}, [], ""),
            ("an open runtime folder", {"XDG_RUNTIME_DIR": foreign}, [], ""),
            ("a bogus -style", {}, ["-style", "nosuch"], style),
            ("a bogus QT_STYLE_OVERRIDE", {"QT_STYLE_OVERRIDE": "nosuch"}, [], style),
            ("no fonts at all", {"FONTCONFIG_FILE": no_fonts}, [], "zelgo: no font was found: "),
        ]
        for name, env, args, start in cases:
            with self.subTest(case=name):
                output = self.runs(env=env, args=args)
                self.assertTrue(output.startswith(start), output)
                self.assertLessEqual(len(output.splitlines()), 1, output)

    def test_a_server_without_randr_runs_without_a_word(self):
        server = OptionedServer("-extension", "RANDR")
        self.addCleanup(server.stop)
        self.assertEqual(self.runs(server), "")

    def test_a_screen_too_small_for_the_window_shows_it_clipped(self):
        for size in ((1, 1), (32, 32)):
            with self.subTest(screen=size):
                server = XServer(screens=(size,))
                try:
                    self.assertEqual(self.runs(server, painted=False), "")
                finally:
                    server.stop()


@unittest.skipUnless(shutil.which("Xvnc") and shutil.which("xrandr"), "needs Xvnc and xrandr for monitors")
class OddMonitorsTest(unittest.TestCase):
    """A small monitor beside a large one, at start and later, and no output at all."""

    def setUp(self):
        self.server = XServer(screens=((2020, 1080),), vnc=True)
        self.addCleanup(self.server.stop)
        self.server.run("xrandr", "--setmonitor", "big", "1920/508x1080/286+0+0", "VNC-0")
        self.runtime = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.runtime)

    def small_monitor(self):
        self.server.run("xrandr", "--setmonitor", "small", "100/26x100/26+1920+0", "none")

    def test_a_small_monitor_beside_a_large_one_ends_nothing(self):
        for late in (False, True):
            with self.subTest(late=late):
                if not late:
                    self.small_monitor()
                app = Program(self.server, BINARY, env={"XDG_RUNTIME_DIR": self.runtime})
                try:
                    if late:
                        self.small_monitor()
                        # The server tells of the monitor before of the click, and the toolkit
                        # handles the two in that order: a caption changed by the click is
                        # one the monitor's news did not end.
                        app.click(300, 21)  # "Follow to cursor"
                        self.assertTrue(wait_until(lambda: not app.alive() or "Mouse" in app.title()),
                                        app.output())
                    self.assertTrue(app.alive(), app.output())
                    self.assertEqual(app.output(), "")
                finally:
                    app.close()
                    self.server.run("xrandr", "--delmonitor", "small")

    def test_a_small_first_monitor_leaves_the_window_on_the_large_one(self):
        self.server.run("xrandr", "--delmonitor", "big")
        self.server.run("xrandr", "--setmonitor", "small", "100/26x100/26+0+0", "none")
        self.server.run("xrandr", "--setmonitor", "big", "1920/508x1080/286+100+0", "VNC-0")
        app = Program(self.server, BINARY, env={"XDG_RUNTIME_DIR": self.runtime})
        try:
            # With no window manager to frame it, centred on the frame it would have.
            centred = (100 + (1920 - 564) // 2, (1080 - 501) // 2)
            self.assertTrue(wait_until(lambda: app.frame()[:2] == centred), "frame at %s, not %s on the monitor at "
                            "(100, 0, 1920, 1080)" % (app.frame(), centred))
            self.assertTrue(app.alive(), app.output())
            self.assertEqual(app.output(), "")
        finally:
            app.close()
            self.server.run("xrandr", "--delmonitor", "small")

    def test_with_every_output_off_the_window_is_shown(self):
        self.server.run("xrandr", "--delmonitor", "big")
        self.server.run("xrandr", "--output", "VNC-0", "--off")
        app = Program(self.server, BINARY, env={"XDG_RUNTIME_DIR": self.runtime}, wait_for_frame=False)
        try:
            self.assertTrue(app.alive(), app.output())
            self.assertEqual(app.output(), "")
        finally:
            app.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
