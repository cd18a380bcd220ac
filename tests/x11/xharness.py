"""Runs the built program in a real X server (Xvfb) and drives it with real input."""

import faulthandler
import glob
import os
import pwd
import re
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import traceback
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from xproxy import DisplayNumber  # noqa: E402

# Beside the suite's mark, the run of ctest this test belongs to (its parent), so that the
# check after the last test finds what this run left, not the processes of another run.
if "ZELGO_SUITE" in os.environ:
    os.environ.setdefault("ZELGO_SUITE_RUN", str(os.getppid()))

SCREEN = (1280, 1024)
HEAD = (37, 18, 0)
# How long one tool run on the server may take: one that takes longer is stuck.
TOOL_SECONDS = 60

# ctest ends a test at its TIMEOUT without a word of what it was doing: the test ends itself
# before then, a wait that is still going naming what it waited for. The margin leaves time
# for the servers and window managers to be stopped.
TEST_SECONDS = float(os.environ.get("ZELGO_TEST_TIMEOUT", "0"))
START = time.monotonic()
DEADLINE = START + TEST_SECONDS - max(20.0, TEST_SECONDS / 8) if TEST_SECONDS else None
if TEST_SECONDS:
    # Whatever else blocks (a tool, a server that does not answer) is named by its traceback.
    faulthandler.dump_traceback_later(TEST_SECONDS - 10, exit=True)


class OutOfTime(AssertionError):
    """The test's own time ran out during a wait."""


class Image:
    """An RGB screenshot, read from a binary PPM."""

    def __init__(self, data):
        parts = data.split(maxsplit=4)
        assert parts[0] == b"P6", parts[0]
        self.width, self.height, maxval = int(parts[1]), int(parts[2]), int(parts[3])
        assert maxval == 255
        self.pixels = parts[4]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def bounds_of(self, colour, area):
        """Bounding box (left, top, right, bottom inclusive) of one colour in area, or None."""
        left, top, right, bottom = area
        found = None
        for y in range(max(top, 0), min(bottom, self.height - 1) + 1):
            row = 3 * y * self.width
            for x in range(max(left, 0), min(right, self.width - 1) + 1):
                i = row + 3 * x
                if tuple(self.pixels[i:i + 3]) == colour:
                    if found is None:
                        found = [x, y, x, y]
                    else:
                        found = [min(found[0], x), min(found[1], y), max(found[2], x), max(found[3], y)]
        return tuple(found) if found else None

    def region(self, area):
        left, top, right, bottom = area
        return b"".join(self.pixels[3 * (y * self.width + left):3 * (y * self.width + right + 1)]
                        for y in range(top, bottom + 1))


def status_kib(pid, field):
    """A memory figure of a process from /proc/PID/status (VmRSS, VmHWM, ...), in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def sealed_env(folder, **extra):
    """The environment of a process a test starts: the test's own, with no session bus (a toolkit
    would start one that outlives the test), no display unless extra names one, and runtime,
    cache, settings and data folders of its own in folder, made here."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
    for name, sub in (("XDG_RUNTIME_DIR", "runtime"), ("XDG_CACHE_HOME", "cache"), ("XDG_CONFIG_HOME", "config"),
                      ("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state")):
        env[name] = os.path.join(folder, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    env.update(extra)
    return env


def group_members(group):
    """The processes of a process group that still run (a zombie writes nothing)."""
    members = []
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    fields = f.read().rpartition(")")[2].split()
            except OSError:
                continue
            if fields[0] != "Z" and int(fields[2]) == group:
                members.append(int(name))
    return members


def _waiting_at():
    """The line of the test that waits: the first frame outside this file."""
    for frame in reversed(traceback.extract_stack()):
        if frame.filename != __file__:
            return "%s:%d: %s" % (os.path.basename(frame.filename), frame.lineno, frame.line)
    return "?"


def wait_until(predicate, timeout=30.0, step=0.05, what=None):
    """predicate's first true value within timeout seconds, else its last false one. When the
    test's own time runs out first, fails with what was waited for (what, or the line that waits)."""
    end = time.monotonic() + timeout
    cut = DEADLINE is not None and DEADLINE < end
    if cut:
        end = DEADLINE
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    value = predicate()
    if not value and cut:
        raise OutOfTime("the test's time ran out (%d s, ctest's %d less the clean-up's) while waiting for %s" % (
            DEADLINE - START, TEST_SECONDS, what or _waiting_at()))
    return value


def reachable(path):
    """Whether every user can reach path: each folder on the way lets others pass."""
    path = os.path.realpath(path)
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        if path == "/":
            return True
        path = os.path.dirname(path)


def folder_for_others(prefix):
    """A new folder that a process run as another user can reach, for what it must read or
    write: in the test's temporary folder when others can reach that (a clone in a private home,
    a private TMPDIR may not), else in /tmp. The caller removes it."""
    base = tempfile.gettempdir()
    folder = tempfile.mkdtemp(prefix=prefix, dir=base if reachable(base) else "/tmp")
    os.chmod(folder, 0o755)
    return folder


class XServer:
    """Xvfb with one X screen of each size in screens, or Xvnc (whose one screen takes RandR
    resolution changes and monitors) when vnc is set."""

    def __init__(self, screens=(SCREEN,), vnc=False, depth=24, options=()):
        # Every client of this server writes its runtime, cache and settings files here.
        self.folders = tempfile.mkdtemp(prefix="zelgo-x-")
        read_fd, write_fd = os.pipe()
        if vnc:
            (width, height), = screens
            command = ["Xvnc", "-displayfd", str(write_fd), "-geometry", "%dx%d" % (width, height), "-depth", "24",
                       "-SecurityTypes", "None", "-rfbport", "-1", "-nolisten", "tcp", "-noreset"]
        else:
            # No reset when the last client leaves: a program started during one is refused.
            command = ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset"]
            for number, (width, height) in enumerate(screens):
                command += ["-screen", str(number), "%dx%dx%d" % (width, height, depth)]
            command += list(options)
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(command, pass_fds=(write_fd,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write_fd)
        # It writes its number once it listens, or ends and closes the pipe.
        with os.fdopen(read_fd) as f:
            number = f.readline().strip() if select.select([f], [], [], TOOL_SECONDS)[0] else ""
        if not number:
            self.stop()
            raise RuntimeError("%s did not start within a minute: %s" % (command[0], self.output()))
        self.display = ":" + number
        self.env = sealed_env(self.folders, DISPLAY=self.display)

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-2000:]

    def _tool(self, args, **kwargs):
        try:
            return subprocess.run(list(args), env=self.env, capture_output=True, timeout=TOOL_SECONDS, **kwargs)
        except subprocess.TimeoutExpired:
            raise RuntimeError("%s did not end within a minute on the X display %s" % (" ".join(args), self.display))

    def run(self, *args, check=True):
        return self._tool(args, check=check, text=True).stdout

    def screenshot(self):
        return Image(self._tool(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True).stdout)

    def save_screenshot(self, path):
        self._tool(["import", "-window", "root", path], check=True)

    def move_pointer(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def click(self, x, y, button=1):
        self.run("xdotool", "mousemove", str(x), str(y), "click", str(button))

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=TOOL_SECONDS)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        # Its clients end with it, and may still write on their way out.
        shutil.rmtree(self.folders, ignore_errors=True)


# The window managers of Debian 12 the desktop tests run under, each headless in its default
# configuration, with what it needs to start without a session: a private D-Bus where it asks
# for one, and no compositing where it would do it by default.
WINDOW_MANAGERS = {
    "openbox": ["openbox"],
    "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off"],
    "kwin": ["dbus-run-session", "--", "kwin_x11", "--replace"],
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace"],
    "metacity": ["metacity", "--replace"],
    "icewm": ["icewm"],
    "fluxbox": ["fluxbox"],
    # Its own process, without the one that watches it: that one answers a crash with a dialog
    # that holds the server grabbed until someone clicks it, and every other client waits.
    "wmaker": ["wmaker", "--for-real", "--no-dock", "--no-clip", "--no-polling"],
    # Tiling unless told otherwise: its rules file floats every window.
    "bspwm": ["bspwm"],
    # Those that publish no frame extents, or place windows their own way.
    "sawfish": ["sawfish"],
    "blackbox": ["blackbox"],
    "lwm": ["lwm"],
    "ctwm": ["ctwm"],
    # Tiling unless told otherwise: its configuration floats every window, as a user who wants
    # this one to would set.
    "i3": ["i3"],
    # Its default font is none a minimal system has; the server's own "fixed" is always there.
    "evilwm": ["evilwm", "-fn", "fixed"],
    "pekwm": ["pekwm"],
    "afterstep": ["afterstep"],
}

# Configuration a window manager needs in its home to start as the tests want it.
WM_CONFIGURATION = {
    "bspwm": ("config/bspwm/bspwmrc", "#!/bin/sh\nbspc monitor -d one\nbspc rule -a '*' state=floating\n"),
    "i3": ("config/i3/config",
           '# i3 config file (v4)\nfont pango:DejaVu Sans 8\nfor_window [class=".*"] floating enable\n'),
}

# Folders a window manager makes in /tmp whatever TMPDIR says, named after the account (sawfish
# reads its name from the system, not from LOGNAME or USER) and shared by every run of it under
# that account: each run takes its own display's socket out of it, and the folder once empty.
WM_TMP_FOLDERS = {
    "sawfish": "/tmp/.sawfish-%s",
}

# The bars icewm and fluxbox show of their own, turned off so that a test chooses its panel.
OWN_BARS_OFF = {
    "icewm": (".icewm/preferences", "ShowTaskBar=0\n"),
    "fluxbox": (".fluxbox/init", "session.screen0.toolbar.visible: false\n"),
}


def session_bus_config(folder, sockets):
    """The system's session bus configuration, written into folder, listening in the folder
    sockets instead of /tmp: its path."""
    system = "/usr/share/dbus-1/session.conf"
    with open(system) as f:
        text = f.read()
    text = re.sub(r"<listen>[^<]*</listen>", "<listen>unix:dir=%s</listen>" % sockets, text)
    # Folders it names relative to itself.
    text = re.sub(r"<includedir>(?!/)([^<]*)</includedir>",
                  lambda m: "<includedir>%s</includedir>" % os.path.join(os.path.dirname(system), m.group(1)), text)
    path = os.path.join(folder, "session.conf")
    with open(path, "w") as f:
        f.write(text)
    return path


class WindowManager:
    """A window manager on a server, ready once it has managed a window. Its home and XDG
    folders are its own, made for it and removed after it."""

    def __init__(self, server, name="openbox", own_bars=False):
        self.server = server
        self.name = name
        self.home = home = tempfile.mkdtemp(prefix="zelgo-wm-")
        env = dict(server.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_RUNTIME_DIR=os.path.join(home, "run"))
        os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
        self.tmp_folder = None
        if name in WM_TMP_FOLDERS:
            self.tmp_folder = WM_TMP_FOLDERS[name] % pwd.getpwuid(os.getuid()).pw_name
        if not own_bars and name in OWN_BARS_OFF:
            path, text = OWN_BARS_OFF[name]
            os.makedirs(os.path.dirname(os.path.join(home, path)), exist_ok=True)
            with open(os.path.join(home, path), "w") as f:
                f.write(text)
        if name in WM_CONFIGURATION:
            path, text = WM_CONFIGURATION[name]
            os.makedirs(os.path.dirname(os.path.join(home, path)), exist_ok=True)
            with open(os.path.join(home, path), "w") as f:
                f.write(text)
            os.chmod(os.path.join(home, path), 0o755)
        # Sockets they would make in /tmp go into its own run folder; bspc, run on the server,
        # finds bspwm's there.
        env["BSPWM_SOCKET"] = server.env["BSPWM_SOCKET"] = os.path.join(env["XDG_RUNTIME_DIR"], "bspwm-socket")
        command = WINDOW_MANAGERS[name]
        if command[0] == "dbus-run-session":
            command = [command[0], "--config-file=" + session_bus_config(home, env["XDG_RUNTIME_DIR"])] + command[1:]
        self.log = tempfile.TemporaryFile()
        # A session of its own, so that stopping it stops the D-Bus daemon it started too.
        self.proc = subprocess.Popen(command, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        # A window manager may announce itself on the root window before it has finished
        # starting, and a window mapped in between is never managed, nor shown: no property
        # tells when that is over, a window it has managed does.
        try:
            started = wait_until(self._manages_a_probe, timeout=90, step=0, what="%s to manage a window" % name)
        except Exception as error:
            explained = self.explained(error)
            self.stop()
            raise explained from error
        except BaseException:
            self.stop()
            raise
        if not started:
            output = self.output()
            self.stop()
            raise RuntimeError("%s managed no window within 90 s: %s" % (name, output))

    def _clients(self):
        if self.name == "pekwm":
            # It publishes an empty _NET_CLIENT_LIST: a window it manages is one it has taken off
            # the root into a frame of its own.
            tree = self.server.run("xwininfo", "-root", "-tree", check=False)
            children = self.server.run("xwininfo", "-root", "-children", check=False)
            return '"zelgo-test-probe"' in tree and '"zelgo-test-probe"' not in children
        out = self.server.run("xprop", "-root", "_NET_CLIENT_LIST", check=False)
        return "window id" in out and out.partition("#")[2].split()

    def _manages_a_probe(self):
        if self.proc.poll() is not None:
            return False
        probe = subprocess.Popen(["xmessage", "-name", "zelgo-test-probe", "probe"], env=self.server.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # A probe mapped too early stays unmanaged; the next one is mapped later.
            return wait_until(self._clients, timeout=10, what="%s to manage its probe" % self.name)
        finally:
            # Window Maker's withdrawn before it ends: handed a window destroyed as it still frames
            # it, Window Maker crashes now and then (about one probe in a thousand). Not under
            # every window manager: lwm keeps a withdrawn window in its list of clients.
            if self.name == "wmaker":
                for window in self.server.run("xdotool", "search", "--classname", "zelgo-test-probe",
                                              check=False).split():
                    self.server.run("xdotool", "windowunmap", window, check=False)
                wait_until(lambda: not self._clients(), what="the probe window to be withdrawn")
            probe.kill()
            probe.wait()
            wait_until(lambda: not self._clients(), what="the probe window to go")

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")[-2000:]

    def explained(self, error):
        """error with what the window manager wrote: a server it holds (a tool that does not
        end) is its doing, and what it wrote says why. Read before it is stopped."""
        return RuntimeError("%s; %s wrote: %s" % (error, self.name, self.output().strip() or "nothing"))

    def stop(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        # Its session bus and helpers write into its home until they have gone too; one that
        # takes no notice of the signal is killed.
        if not wait_until(lambda: not group_members(self.proc.pid), timeout=3):
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            wait_until(lambda: not group_members(self.proc.pid), timeout=60)
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)
        if self.tmp_folder:
            number = self.server.display.lstrip(":")
            for socket in glob.glob(os.path.join(glob.escape(self.tmp_folder), "*:%s.*" % number)):
                os.unlink(socket)
            try:
                os.rmdir(self.tmp_folder)
            except OSError:
                # Another run of it, or the account's own session, still has its socket there.
                pass


class Panel:
    """A dock along the top or bottom edge that reserves height pixels of the screen, there once
    the window manager has taken it out of the work area."""

    def __init__(self, server, edge, height, published=True):
        """published: whether the window manager publishes a work area at all; one that does
        not leaves the panel's edge to the windows (bspwm pads only its tiled windows)."""
        self.server = server
        self.edge, self.height = edge, height
        self.proc = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "panel.py"), edge,
                                      str(height)], env=server.env)
        try:
            if not published:
                if not wait_until(self.in_place, timeout=60, what="the panel to appear along its edge"):
                    raise RuntimeError("the panel did not appear along its edge within a minute")
                return
            if not wait_until(lambda: self.work_area() == self.expected_work_area() and self.in_place(), timeout=60,
                              what="the panel to reserve its edge"):
                raise RuntimeError("the panel did not reserve its edge within a minute: work area %s" %
                                   (self.work_area(),))
        except BaseException:
            self.stop()
            raise

    def in_place(self):
        """Whether the panel's window lies along its edge, where the window manager may not have
        put it yet."""
        out = self.server.run("xwininfo", "-root", "-tree", check=False)
        line = next((l for l in out.splitlines() if '"zelgo-test-panel"' in l), "")
        top = 0 if self.edge == "top" else SCREEN[1] - self.height
        return line.rstrip().endswith("+0+%d" % top)

    def expected_work_area(self):
        width, height = SCREEN
        return (0, self.height, width, height - self.height) if self.edge == "top" else \
            (0, 0, width, height - self.height)

    def work_area(self):
        out = self.server.run("xprop", "-root", "_NET_WORKAREA", check=False)
        return "=" in out and tuple(int(v) for v in out.split("=", 1)[1].split(",")[:4])

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class DesktopTestCase(unittest.TestCase):
    """Tests that share one X server and, when WINDOW_MANAGER names one, a window manager on it."""

    WINDOW_MANAGER = None

    @classmethod
    def setUpClass(cls):
        cls.server = XServer()
        cls.wm = None
        if cls.WINDOW_MANAGER:
            try:
                cls.wm = WindowManager(cls.server, cls.WINDOW_MANAGER)
            except Exception:
                cls.server.stop()
                raise

    @classmethod
    def tearDownClass(cls):
        if cls.wm:
            cls.wm.stop()
        cls.server.stop()


class Program:
    """The program in its own window; coordinates given to its methods are client coordinates.
    With traced set, it talks to the server through xtrace, which writes down every request it
    sends: the window is then found by its title, the only one of its kind on the server."""

    def __init__(self, server, binary, env=None, args=(), wait_for_frame=True, window_timeout=60, traced=False):
        self.server = server
        self.log = tempfile.TemporaryFile()
        self.border = 0
        self.trace = None
        self.claim = None
        command = [binary, *args]
        if traced:
            self.trace = tempfile.NamedTemporaryFile(prefix="zelgo-trace-")
            # A number of the test's own: xtrace listens on its file socket alone.
            self.claim = DisplayNumber()
            # xtrace leaves its file socket behind.
            self.claim.files.append("/tmp/.X11-unix/X%d" % self.claim.number)
            command = ["xtrace", "-n", "-D", self.claim.display, "-o", self.trace.name, "--"] + command
            # Shared memory the server hands over as a file descriptor does not pass xtrace.
            env = dict(env or {}, QT_XCB_NO_MITSHM="1")
        self.proc = subprocess.Popen(command, env=dict(server.env, **(env or {})), stdout=self.log,
                                     stderr=subprocess.STDOUT)
        try:
            self._wait_for_window(window_timeout, wait_for_frame)
        except BaseException:
            self.close()
            raise

    def _wait_for_window(self, timeout, wait_for_frame):
        # A loaded machine can take a while to start a program under a sanitizer.
        self.window = wait_until(lambda: self._find_window() or not self.alive(), timeout=timeout,
                                 what="the window to appear")
        if not self.alive():
            raise RuntimeError("the program ended with status %s before its window appeared: %s" %
                               (self.proc.returncode, self.output()))
        if not self.window:
            tree = [line.strip() for line in self.server.run("xwininfo", "-root", "-tree", check=False).splitlines()
                    if "elgo" in line]
            raise RuntimeError("the window did not appear within %d s: %s; windows: %s" %
                               (timeout, self.output(), tree))
        geometry = wait_until(self._geometry_when_settled, timeout=60, what="the window's geometry")
        if not geometry:
            raise RuntimeError("the window's geometry could not be read within a minute: " + self.output())
        self.x, self.y, self.width, self.height = geometry
        # Mapped is not painted: nothing on the screen is judged before the first frame.
        if wait_for_frame and not wait_until(self.painted, timeout=60, what="the first frame"):
            raise RuntimeError("no frame was painted within a minute: " + self.output())

    def painted(self):
        return self.server.screenshot().bounds_of(HEAD, self.client_area()) is not None

    def refresh_geometry(self):
        self.x, self.y, self.width, self.height = self._geometry_when_settled() or (self.x, self.y, 0, 0)
        return (self.x, self.y, self.width, self.height)

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame, or zeros without one."""
        out = self.prop("_NET_FRAME_EXTENTS")
        if "=" not in out:
            return (0, 0, 0, 0)
        return tuple(int(v) for v in out.split("=", 1)[1].split(","))

    def frame(self):
        """The frame's rectangle (left, top, width, height) on the screen."""
        x, y, width, height = self.refresh_geometry()
        left, right, top, bottom = self.frame_extents()
        # xwininfo's corner is the outer one of the window's own border, which a window manager
        # that does not reparent draws as its frame; its size leaves the border out.
        border = 2 * self.border
        return (x - left, y - top, width + left + right + border, height + top + bottom + border)

    def settled_frame(self, apart=0.5, timeout=30):
        """The frame once two readings apart seconds apart agree: a window manager may still be
        placing it after it has told its extents. The last reading when it never settles."""
        last = [self.frame()]

        def settled():
            time.sleep(apart)
            now = self.frame()
            if now == last[0]:
                return now
            last[0] = now
            return None
        return wait_until(settled, timeout=timeout, step=0, what="the frame to settle") or last[0]

    def frame_centred(self, screen=(0, 0) + SCREEN):
        """Whether the frame sits where the program centres it on screen (left, top, width, height)."""
        left, top, width, height = self.frame()
        return (left, top) == (screen[0] + max(0, (screen[2] - width) // 2),
                               screen[1] + max(0, (screen[3] - height) // 2))

    def move_frame(self, x, y):
        """Asks the window manager to move the frame's top left to x, y, as a user's drag would."""
        # North-west gravity: the position is the frame's, whatever gravity the window asks for.
        self.server.run("wmctrl", "-i", "-r", self.window, "-e", "1,%d,%d,-1,-1" % (x, y))

    def state(self):
        out = self.prop("_NET_WM_STATE")
        return set(v.strip() for v in out.split("=", 1)[1].split(",")) if "=" in out else set()

    def configure_requests(self):
        """How many ConfigureWindow requests that move the window the program has sent so far."""
        with open(self.trace.name, errors="replace") as f:
            return sum(1 for line in f if "ConfigureWindow window=0x%08x" % int(self.window, 0) in line
                       and re.search(r"values=\{.*\bx=", line))

    def _find_window(self):
        how = ["--name", "^Zelgo"] if self.trace else ["--pid", str(self.proc.pid)]
        ids = self.server.run("xdotool", "search", "--onlyvisible", *how, check=False).split()
        for wid in ids:
            if "Zelgo" in self.server.run("xdotool", "getwindowname", wid, check=False):
                return wid
        return None

    def _geometry_when_settled(self):
        # xwininfo, not xdotool: xdotool counts the offset inside a window manager's frame twice.
        out = self.server.run("xwininfo", "-id", self.window, check=False)
        values = dict(line.strip().split(": ", 1) for line in out.splitlines() if ": " in line)
        try:
            geometry = tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                                      "Width", "Height"))
            self.border = int(values.get("Border width", 0))
        except (KeyError, ValueError):
            return None
        return geometry if geometry[2] > 100 else None

    def windows(self):
        return self.server.run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), check=False).split()

    def title(self):
        out = self.server.run("xprop", "-id", self.window, "_NET_WM_NAME")
        return out.split("=", 1)[1].strip().strip('"')

    def prop(self, name):
        return self.server.run("xprop", "-id", self.window, name).strip()

    def click(self, x, y, button=1):
        self.server.click(self.x + x, self.y + y, button)

    def move_pointer(self, x, y):
        self.server.move_pointer(self.x + x, self.y + y)

    def client_area(self):
        return (self.x, self.y, self.x + self.width - 1, self.y + self.height - 1)

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def alive(self):
        return self.proc.poll() is None

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if not self.log.closed:
            self.log.close()
        if self.trace:
            self.trace.close()
        if self.claim:
            self.claim.release()
