"""The program as a native Wayland client, under Weston's headless compositor."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "x11"))
from xharness import Image, wait_until  # noqa: E402

BINARY = os.environ["ZELGO_BINARY"]
QT_TEST = os.environ["ZELGO_WAYLAND_QT_TEST"]
HEAD = (37, 18, 0)


class Compositor:
    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="zelgo-wayland-")
        os.chmod(self.runtime, 0o700)
        self.socket = "zelgo-%d" % os.getpid()
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket,
                        QT_QPA_PLATFORM="wayland")
        self.env.pop("DISPLAY", None)
        # --debug lets the screenshooter client take pictures of the output.
        self.proc = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + self.socket,
             "--width=1024", "--height=768", "--idle-time=0", "--debug"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_until(lambda: os.path.exists(os.path.join(self.runtime, self.socket))):
            raise RuntimeError("weston did not start")

    def screenshot(self):
        for old in glob.glob(os.path.join(self.runtime, "wayland-screenshot*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=self.runtime, check=True, timeout=20)
        shot = glob.glob(os.path.join(self.runtime, "wayland-screenshot*.png"))[0]
        ppm = subprocess.run(["convert", shot, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
        return Image(ppm), shot

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        shutil.rmtree(self.runtime, ignore_errors=True)


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.compositor = Compositor()

    def tearDown(self):
        self.compositor.stop()

    def test_renders_its_first_frame_quietly(self):
        log = tempfile.TemporaryFile()
        app = subprocess.Popen([BINARY], env=self.compositor.env, stdout=log, stderr=subprocess.STDOUT)
        try:
            found = wait_until(lambda: self.compositor.screenshot()[0].bounds_of(HEAD, (0, 0, 1023, 767)), timeout=15)
            self.assertTrue(found, "the head's disc never appeared")
            image, path = self.compositor.screenshot()
            shutil.copy(path, os.path.join(os.environ.get("ZELGO_ARTIFACTS", "."), "wayland-first-frame.png"))
            self.assertIsNone(app.poll(), "the program exited")
        finally:
            app.terminate()
            app.wait(timeout=10)
        log.seek(0)
        output = log.read().decode(errors="replace")
        noise = [line for line in output.splitlines()
                 if line.strip() and not line.startswith("QStandardPaths: XDG_RUNTIME_DIR")]
        self.assertEqual(noise, [], "the program said something on the console")

    def test_cursor_mode_without_a_pointer_goes_to_the_centre(self):
        result = subprocess.run([QT_TEST], env=self.compositor.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
