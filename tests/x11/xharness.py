"""Runs the built program in a real X server (Xvfb) and drives it with real input."""

import os
import subprocess
import tempfile
import time

SCREEN = (1280, 1024)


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


def wait_until(predicate, timeout=10.0, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


class XServer:
    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_QPA_PLATFORM", None)

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True, text=True).stdout

    def screenshot(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, check=True,
                              capture_output=True).stdout
        return Image(data)

    def save_screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)

    def move_pointer(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def click(self, x, y, button=1):
        self.run("xdotool", "mousemove", str(x), str(y), "click", str(button))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class Program:
    """The program in its own window; coordinates given to its methods are client coordinates."""

    def __init__(self, server, binary, env=None, args=()):
        self.server = server
        self.log = tempfile.TemporaryFile()
        self.proc = subprocess.Popen([binary, *args], env=dict(server.env, **(env or {})), stdout=self.log,
                                     stderr=subprocess.STDOUT)
        self.window = wait_until(self._find_window)
        if not self.window:
            raise RuntimeError("the window did not appear: " + self.output())
        geometry = wait_until(self._geometry_when_settled)
        self.x, self.y, self.width, self.height = geometry

    def _find_window(self):
        ids = self.server.run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), check=False).split()
        for wid in ids:
            if "Zelgo" in self.server.run("xdotool", "getwindowname", wid, check=False):
                return wid
        return None

    def _geometry_when_settled(self):
        out = self.server.run("xdotool", "getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=") for line in out.split())
        geometry = tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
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
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()
