"""The program's command line, with and without a display, and the ways it ends."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xharness import DesktopTestCase, Program, XServer, wait_until  # noqa: E402
from xproxy import DisplayNumber, DisplayProxy  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]
VERSION = os.environ["ZELGO_VERSION"]


def without_display():
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"):
        env.pop(name, None)
    return env


class WithoutDisplayTest(unittest.TestCase):
    def test_prints_or_refuses_and_exits(self):
        cases = [
            # arguments, exit status, standard output, standard error (parts of them)
            (["--help"], 0, "Usage: zelgo [options]", ""),
            (["-h"], 0, "-v, --version", ""),
            (["--version"], 0, "zelgo %s\nCopyright (C) " % VERSION, ""),
            (["--version"], 0, "\nLicense MIT", ""),
            (["--bogus"], 1, "", "zelgo: Unknown option '--bogus'.\nTry 'zelgo --help' for more information.\n"),
            (["-platform"], 1, "", "Missing value after '-platform'"),
            (["stray"], 1, "", "Unknown argument 'stray'"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                done = subprocess.run([BINARY, *args], env=without_display(), capture_output=True, text=True,
                                      timeout=60)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(out, done.stdout)
                self.assertIn(err, done.stderr)
                if status == 0:
                    self.assertEqual(done.stderr, "")
                else:
                    self.assertEqual(done.stdout, "")
                    self.assertLess(len(done.stderr.splitlines()), 3, "a short message")


    def test_many_unknown_options_give_a_short_line(self):
        args = ["-u%x" % number for number in range(100000)]  # short, to stay within the system's limit
        done = subprocess.run([BINARY, *args], env=without_display(), capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1, done.stderr[:300])
        self.assertEqual(done.stderr, "zelgo: Unknown options: -u0, -u1, -u2, -u3, -u4 and 99995 more.\n"
                                      "Try 'zelgo --help' for more information.\n")

    def test_help_and_version_that_cannot_be_written_fail(self):
        outputs = {
            "a full disc": ({"stdout": "/dev/full"}, "No space left on device"),
            "a closed output": ({"close": True}, "Bad file descriptor"),
        }
        for args in (["--help"], ["--version"]):
            for name, (how, reason) in outputs.items():
                with self.subTest(args=args, output=name):
                    sink = open(how["stdout"], "w") if "stdout" in how else None
                    try:
                        done = subprocess.run([BINARY, *args], env=without_display(), stdout=sink,
                                              stderr=subprocess.PIPE, text=True, timeout=60,
                                              preexec_fn=(lambda: os.close(1)) if how.get("close") else None)
                    finally:
                        if sink:
                            sink.close()
                    self.assertNotEqual(done.returncode, 0)
                    self.assertEqual(done.stderr, "zelgo: write error: %s\n" % reason)


class ServerEndTest(unittest.TestCase):
    def test_a_server_that_ends_ends_the_program_with_one_line(self):
        server = XServer()
        try:
            app = Program(server, BINARY)
        except Exception:
            server.stop()
            raise
        try:
            # Terminated, the server removes its socket and lock files; its clients lose it all
            # the same.
            server.stop()
            self.assertTrue(wait_until(lambda: not app.alive(), timeout=60), "the program is still running")
            output = app.output()
            self.assertEqual(app.proc.returncode, 1, output)
            # The sanitizer build's leak checker may add its summary after it.
            self.assertTrue(output.startswith('zelgo: the link to the X display "%s" (named by DISPLAY) broke: the '
                                              'server ended or the connection to it was lost\n' % server.display),
                            output)
            self.assertNotIn("X11 connection", output)
            self.assertNotIn("Sanitizer", output, "no sanitizer report")
        finally:
            app.close()

    def test_a_link_that_stops_taking_requests_ends_the_program_with_one_line(self):
        # A forwarder whose far end hung half-way: the server's events still come, and nothing
        # tells the program but its next write failing. That is the lost link, said as such,
        # never an end by a signal without a word.
        server = XServer()
        proxy = DisplayProxy(server)
        try:
            app = Program(server, BINARY, env={"DISPLAY": proxy.display})
        except Exception:
            proxy.close()
            server.stop()
            raise
        try:
            proxy.stop_taking()
            self.assertTrue(wait_until(lambda: not app.alive(), timeout=60, what="the program to end"),
                            "the program is still running: %s" % proxy.account())
            output = app.output()
            self.assertEqual(app.proc.returncode, 1, "%s (%s)" % (output, proxy.account()))
            self.assertTrue(output.startswith('zelgo: the link to the X display "%s" (named by DISPLAY) broke: '
                                              % proxy.display), output)
        finally:
            app.close()
            proxy.close()
            server.stop()


class UnderWindowManagerTest(DesktopTestCase):
    WINDOW_MANAGER = "openbox"

    def assert_ends_well(self, app):
        # Under the sanitizers the leak check at the end takes a while on a loaded machine.
        ended = wait_until(lambda: not app.alive(), timeout=60)
        self.assertTrue(ended, "the program is still running a minute later")
        self.assertEqual(app.proc.returncode, 0, app.output())

    def test_toolkit_options_reach_the_toolkit(self):
        # DISPLAY names no server: the window can only come up through -display.
        with DisplayNumber() as nobody:
            app = Program(self.server, BINARY, env={"DISPLAY": nobody.display},
                          args=["-display", self.server.display, "-geometry", "400x300+10+20"])
            try:
                self.assertEqual((app.x, app.y, app.width, app.height)[2:], (400, 300))
            finally:
                app.close()

    def test_a_toolkit_option_joined_to_its_value_is_refused_not_ignored(self):
        # The toolkit reads -display and -platform only with their value apart: joined, the
        # window would open on DISPLAY as if nothing had been asked.
        for args in (["--display=:999"], ["--platform=nosuch"], ["-display=" + self.server.display]):
            with self.subTest(args=args):
                done = subprocess.run([BINARY, *args], env=self.server.env, capture_output=True, text=True,
                                      timeout=60)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stderr, "zelgo: Unknown option '%s': give %s its value as the next argument.\n"
                                              "Try 'zelgo --help' for more information.\n"
                                 % (args[0], args[0].split("=")[0]))

    def test_quit_shortcut_and_closing_end_the_program(self):
        ways = {
            "Ctrl+Q": lambda app: self.server.run("xdotool", "windowactivate", "--sync", app.window, "key", "ctrl+q"),
            "closing the window": lambda app: self.server.run("wmctrl", "-i", "-c", app.window),
        }
        for name, end in ways.items():
            with self.subTest(name):
                app = Program(self.server, BINARY)
                try:
                    end(app)
                    self.assert_ends_well(app)
                finally:
                    app.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
