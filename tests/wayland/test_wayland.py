"""The program as a native Wayland client under four headless compositors: Weston, KWin, Mutter
and Sway. Run with compositor names as arguments to test only those."""

import glob
import os
import pwd
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "x11"))
from xharness import HEAD, Image, wait_until  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]
QT_TEST = os.environ["ZELGO_WAYLAND_QT_TEST"]
ARTIFACTS = os.environ.get("ZELGO_ARTIFACTS", ".")
OUTPUT = (1024, 768)
HEAD_SIZE = (24, 24)
FRAMES = 10  # presented frames that show the animation going on
TRACE = re.compile(r"^\[\s*\d+\.\d+\] ")  # a line of libwayland's protocol trace
START_TIMEOUT = 60


def head_boxes(image):
    """Bounding boxes of the patches of the head's colour (the window's icon may have some too);
    a byte search, as a scan pixel by pixel takes about a second on a full output."""
    colour = bytes(HEAD)
    left = set()
    at = image.pixels.find(colour)
    while at >= 0:
        if at % 3 == 0:
            left.add(((at // 3) % image.width, at // 3 // image.width))
        at = image.pixels.find(colour, at + 1)
    boxes = []
    while left:
        patch = [left.pop()]
        box = list(patch[0] * 2)
        while patch:
            x, y = patch.pop()
            box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
            for near in ((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                if near in left:
                    left.remove(near)
                    patch.append(near)
        boxes.append(tuple(box))
    return boxes


def head_disc(image):
    """Where the head's disc is whole at its size, drawn unscaled and unfiltered, or None."""
    boxes = [b for b in head_boxes(image) if (b[2] - b[0] + 1, b[3] - b[1] + 1) == HEAD_SIZE]
    return boxes[0] if len(boxes) == 1 else None


def png_to_image(path):
    return Image(subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout)


def shares_frames(pid):
    """Whether the program has mapped the shared memory that Qt draws its Wayland frames in,
    as it does for the first frame."""
    try:
        with open("/proc/%d/maps" % pid) as f:
            return "memfd:wayland-shm" in f.read()
    except OSError:
        return False


def presented_frames(trace):
    """How many of the frame callbacks the client asked for the compositor has answered."""
    asked, done = set(), 0
    for line in trace:
        request = re.search(r"-> wl_surface@\d+\.frame\(new id wl_callback@(\d+)\)", line)
        if request:
            asked.add(request.group(1))
            continue
        event = re.search(r"\] wl_callback@(\d+)\.done\(", line)
        if event and event.group(1) in asked:
            asked.discard(event.group(1))
            done += 1
    return done


class Compositor:
    """A headless compositor with a runtime folder, home, configuration and cache of its own, all
    in one temporary folder that stop() removes. Clients get a runtime folder of their own and the
    compositor's socket by its path."""

    name = None
    needs_session_bus = False
    unprivileged = False  # refuses to run as root

    def __init__(self):
        self.base = tempfile.mkdtemp(prefix="zelgo-wayland-")
        self.procs = []
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        user = self._user()
        self.runtime = self._folder("runtime", user)
        self.home = self._folder("home", user)
        client_runtime = self._folder("client", None)
        tmp = self._folder("tmp", user)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "WAYLAND_", "DBUS_", "QT_")) and k not in ("DISPLAY", "TMPDIR")}
        env.update(HOME=self.home, TMPDIR=tmp, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_STATE_HOME=os.path.join(self.home, ".local", "state"),
                   DBUS_SESSION_BUS_ADDRESS="disabled:")  # unless it starts one, no process has a bus
        self.env = dict(env, XDG_RUNTIME_DIR=self.runtime)
        if self.needs_session_bus:
            self._start_session_bus()
        self.log_path = os.path.join(self.base, "compositor.log")
        with open(self.log_path, "wb") as log:
            command = self.command()
            if user is not None:
                command = [shutil.which("setpriv"), "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid,
                           "--clear-groups", "--"] + command
            self.proc = self._spawn(command, stdout=log, stderr=subprocess.STDOUT)
        socket = wait_until(self._socket, timeout=START_TIMEOUT)
        if not socket:
            raise RuntimeError("%s did not open its socket:\n%s" % (self.name, self.log()))
        self.client_env = dict(env, XDG_RUNTIME_DIR=client_runtime, WAYLAND_DISPLAY=socket,
                               QT_QPA_PLATFORM="wayland")
        if self.needs_session_bus:
            self.client_env["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        if not wait_until(self.ready, timeout=START_TIMEOUT):
            raise RuntimeError("%s did not come up:\n%s" % (self.name, self.log()))

    def _user(self):
        """Whom the compositor runs as: None for the test's own user."""
        if not self.unprivileged or os.geteuid() != 0:
            return None
        try:
            user = pwd.getpwnam("nobody")
        except KeyError:
            raise unittest.SkipTest("%s refuses to run as root and there is no user 'nobody' to run it as" % self.name)
        os.chmod(self.base, 0o711)  # it may pass through to its own folders, and no further
        return user

    def _folder(self, name, user):
        path = os.path.join(self.base, name)
        os.mkdir(path, 0o700)
        if user is not None:
            os.chown(path, user.pw_uid, user.pw_gid)
        return path

    def _spawn(self, command, **kwargs):
        proc = subprocess.Popen(command, env=self.env, cwd=self.base, **kwargs)
        self.procs.append(proc)
        return proc

    def _start_session_bus(self):
        address = "unix:path=" + os.path.join(self.runtime, "bus")
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address,
                           "--print-address=1"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if not bus.stdout.readline():
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _socket(self):
        if self.proc.poll() is not None:
            raise RuntimeError("%s exited:\n%s" % (self.name, self.log()))
        for path in glob.glob(os.path.join(self.runtime, "wayland-*")):
            if stat.S_ISSOCK(os.stat(path).st_mode):
                return path
        return None

    def ready(self):
        """Whether it has set up its output; by default, whether a screenshot can be taken."""
        return self.screenshot() is not None

    def run_client(self, *command):
        return subprocess.run(list(command), env=self.client_env, cwd=self.base, capture_output=True, timeout=30)

    def screenshot(self):
        """The whole output as an Image, or None when it cannot be had (yet)."""
        raise NotImplementedError

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")[-4000:]

    def stop(self):
        for proc in reversed(self.procs):
            proc.terminate()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            if proc.stdout:
                proc.stdout.close()
        shutil.rmtree(self.base, ignore_errors=True)


class Weston(Compositor):
    name = "weston"

    def command(self):
        # --debug lets the screenshooter client take pictures of the output.
        return ["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=wayland-zelgo",
                "--width=%d" % OUTPUT[0], "--height=%d" % OUTPUT[1], "--idle-time=0", "--debug"]

    def screenshot(self):
        for old in glob.glob(os.path.join(self.base, "wayland-screenshot*.png")):
            os.remove(old)
        if self.run_client("weston-screenshooter").returncode != 0:
            return None
        shot, = glob.glob(os.path.join(self.base, "wayland-screenshot*.png"))
        return png_to_image(shot)


class KWin(Compositor):
    name = "kwin"
    needs_session_bus = True

    def command(self):
        binary = shutil.which("kwin_wayland")
        try:
            os.getxattr(binary, "security.capability")
            # The file capability makes a sandbox refuse to run it; KWin needs none of it here.
            # The copy keeps the name, which KWin's own platform plugin checks for.
            copy = os.path.join(self._folder("bin", None), "kwin_wayland")
            shutil.copy(binary, copy)
            binary = copy
        except OSError:
            pass
        # Screenshots are otherwise granted to installed desktop applications only.
        self.env["KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"] = "1"
        return [binary, "--virtual", "--socket", "wayland-zelgo", "--width", str(OUTPUT[0]),
                "--height", str(OUTPUT[1])]

    def screenshot(self):
        done = self.run_client("gdbus", "call", "--session", "--dest", "org.kde.KWin", "--object-path",
                               "/Screenshot", "--method", "org.kde.kwin.Screenshot.screenshotFullscreen", "false")
        path = re.search(r"'(/[^']+\.png)'", done.stdout.decode())
        if done.returncode != 0 or not path:
            return None
        try:
            return png_to_image(path.group(1))
        finally:
            os.remove(path.group(1))


class Mutter(Compositor):
    name = "mutter"
    needs_session_bus = True

    def command(self):
        return ["mutter", "--wayland", "--headless", "--no-x11", "--wayland-display", "wayland-zelgo",
                "--virtual-monitor", "%dx%d" % OUTPUT]

    def ready(self):
        # Clients are served once its main loop runs, which is after the output is set up.
        return True

    def screenshot(self):
        # Mutter alone has no screenshot interface (GNOME Shell adds one), only screen casts
        # through PipeWire; its presented frames are judged from the protocol trace.
        return None


class Sway(Compositor):
    name = "sway"
    unprivileged = True

    def command(self):
        config = os.path.join(self.base, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\noutput HEADLESS-1 resolution %dx%d\n" % OUTPUT)
        os.chmod(config, 0o644)
        self.env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        return ["sway", "--config", config]

    def screenshot(self):
        done = self.run_client("grim", "-t", "ppm", "-")
        return Image(done.stdout) if done.returncode == 0 and done.stdout else None


COMPOSITORS = {c.name: c for c in (Weston, KWin, Mutter, Sway)}


class WaylandCase(unittest.TestCase):
    compositor_class = None

    def setUp(self):
        self.compositor = self.compositor_class()
        self.addCleanup(self.compositor.stop)

    def start_program(self, **env):
        log = tempfile.TemporaryFile()
        self.addCleanup(log.close)
        app = subprocess.Popen([BINARY], env=dict(self.compositor.client_env, **env), stdout=log,
                               stderr=subprocess.STDOUT)

        def stop():
            app.terminate()
            app.wait(timeout=10)
        self.addCleanup(stop)

        def output():
            log.seek(0)
            return log.read().decode(errors="replace").splitlines()
        return app, output

    def test_is_a_wayland_client_whose_frames_are_presented(self):
        app, output = self.start_program(WAYLAND_DEBUG="client")
        self.assertTrue(wait_until(lambda: presented_frames(output()) >= FRAMES, timeout=60),
                        "%d frames presented\n%s" % (presented_frames(output()), self.compositor.log()))
        self.assertTrue(any(re.search(r"\] xdg_toplevel@\d+\.configure\(", line) for line in output()),
                        "no top-level window was configured")
        # The name by which the compositor and its task bar find the desktop entry and the icon:
        # the last one the window sent is the one it goes by.
        app_ids = [m.group(1) for line in output()
                   for m in [re.search(r"-> xdg_toplevel@\d+\.set_app_id\(\"([^\"]*)\"\)", line)] if m]
        self.assertEqual(app_ids[-1:], ["org.zelgo.Zelgo"], "the app ids the window sent: %s" % app_ids)
        self.assertIsNone(app.poll(), "the program exited")

    def test_draws_its_frames_quietly(self):
        # The trace above comes from two threads, cut into each other mid-line: the console is
        # judged on a run without it.
        app, output = self.start_program()
        self.assertTrue(wait_until(lambda: shares_frames(app.pid), timeout=60),
                        "no frame shared with the compositor\n" + "\n".join(output()))
        if self.compositor.screenshot() is not None:
            first = wait_until(lambda: self.head_disc(self.compositor.screenshot()), timeout=60)
            self.assertTrue(first, "the head's disc never showed whole at %dx%d" % HEAD_SIZE)
            moved = wait_until(lambda: self.head_disc(self.compositor.screenshot()) not in (None, first), timeout=60)
            self.assertTrue(moved, "the head never moved from %s" % (first,))
        self.assertIsNone(app.poll(), "the program exited")
        noise = [line for line in output() if line.strip() and not line.startswith("QStandardPaths: XDG_RUNTIME_DIR")]
        self.assertEqual(noise, [], "the program said something on the console")

    def head_disc(self, shot):
        box = shot and head_disc(shot)
        if box:
            self.shot = shot
        return box

    def test_cursor_mode_without_a_pointer_goes_to_the_centre(self):
        result = self.compositor.run_client(QT_TEST)
        self.assertEqual(result.returncode, 0, (result.stdout + result.stderr).decode(errors="replace"))

    def tearDown(self):
        shot = getattr(self, "shot", None)
        if shot is not None:
            path = os.path.join(ARTIFACTS, "wayland-%s.png" % self.compositor.name)
            header = b"P6 %d %d 255\n" % (shot.width, shot.height)
            subprocess.run(["convert", "ppm:-", path], input=header + shot.pixels, check=True)


class WestonWithoutADesktop(Weston):
    """weston with a shell the toolkit does not put windows in unless told to."""

    def command(self):
        return super().command() + ["--shell=fullscreen-shell.so"]


class NoShellCase(unittest.TestCase):
    def test_a_compositor_without_a_usable_shell_ends_the_program_with_one_line(self):
        compositor = WestonWithoutADesktop()
        self.addCleanup(compositor.stop)
        app = subprocess.run([BINARY], env=compositor.client_env, capture_output=True, timeout=60)
        lines = [line for line in app.stdout.decode(errors="replace").splitlines() +
                 app.stderr.decode(errors="replace").splitlines()
                 if line.strip() and not line.startswith("QStandardPaths: XDG_RUNTIME_DIR")]
        self.assertEqual(app.returncode, 1, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("zelgo: ") and "xdg-shell" in lines[0] and
                        "QT_WAYLAND_SHELL_INTEGRATION" in lines[0], lines)

    def test_the_shell_named_is_used(self):
        compositor = WestonWithoutADesktop()
        self.addCleanup(compositor.stop)
        log = tempfile.TemporaryFile()
        self.addCleanup(log.close)
        app = subprocess.Popen([BINARY], env=dict(compositor.client_env, QT_WAYLAND_SHELL_INTEGRATION="fullscreen-shell-v1"),
                               stdout=log, stderr=subprocess.STDOUT)

        def stop():
            app.terminate()
            app.wait(timeout=10)
        self.addCleanup(stop)
        self.assertTrue(wait_until(lambda: shares_frames(app.pid), timeout=30), "no frame shared with the compositor")
        self.assertIsNone(app.poll(), "the program exited")


def case_for(compositor):
    return type("Test" + compositor.__name__, (WaylandCase,), {"compositor_class": compositor})


if __name__ == "__main__":
    names = sys.argv[1:] or list(COMPOSITORS)
    suite = unittest.TestSuite(unittest.defaultTestLoader.loadTestsFromTestCase(case_for(COMPOSITORS[name]))
                               for name in names)
    if "weston" in names:
        suite.addTest(unittest.defaultTestLoader.loadTestsFromTestCase(NoShellCase))
    sys.exit(not unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful())
