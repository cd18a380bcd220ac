"""cmake --install into a staging folder and the Debian package built by CPack, both checked."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "x11"))
from xharness import Program, XServer  # noqa: E402

BUILD = os.environ["ZELGO_BUILD_DIR"]
APP_ID = "org.zelgo.Zelgo"
FILES = [
    "usr/bin/zelgo",
    "usr/share/applications/%s.desktop" % APP_ID,
    "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
    "usr/share/icons/hicolor/32x32/apps/%s.png" % APP_ID,
    "usr/share/icons/hicolor/64x64/apps/%s.png" % APP_ID,
    "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
]


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, capture_output=True, text=True, **kwargs).stdout


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.stage = tempfile.mkdtemp(prefix="zelgo-install-")

    def tearDown(self):
        shutil.rmtree(self.stage, ignore_errors=True)

    def test_install_puts_everything_in_place(self):
        run("cmake", "--install", BUILD, "--prefix", "/usr", env=dict(os.environ, DESTDIR=self.stage))
        for path in FILES:
            self.assertTrue(os.path.isfile(os.path.join(self.stage, path)), path)
        desktop = os.path.join(self.stage, FILES[1])
        run("desktop-file-validate", desktop)
        run("appstreamcli", "validate", "--no-net", os.path.join(self.stage, FILES[2]))
        with open(desktop) as f:
            entry = f.read()
        self.assertIn("Icon=%s\n" % APP_ID, entry)

        # The installed binary starts and its window class is the one the entry names.
        server = XServer()
        try:
            app = Program(server, os.path.join(self.stage, FILES[0]))
            try:
                wm_class = app.prop("WM_CLASS")
                wanted = [line.split("=", 1)[1] for line in entry.splitlines() if line.startswith("StartupWMClass=")][0]
                self.assertIn('"%s"' % wanted, wm_class)
                self.assertEqual(app.title(), "Zelgo the red dot!")
            finally:
                app.close()
        finally:
            server.stop()

    def test_debian_package_holds_the_files_and_computed_dependencies(self):
        run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", self.stage)
        debs = [name for name in os.listdir(self.stage) if name.endswith(".deb")]
        self.assertEqual(len(debs), 1, debs)
        deb = os.path.join(self.stage, debs[0])
        contents = run("dpkg-deb", "-c", deb)
        for path in FILES:
            self.assertIn("./" + path, contents)
        depends = run("dpkg-deb", "-f", deb, "Depends")
        for library in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6"):
            self.assertIn(library, depends)
        self.assertIn("qt6-wayland", run("dpkg-deb", "-f", deb, "Recommends"))
        self.assertEqual(run("dpkg-deb", "-f", deb, "Package").strip(), "zelgo")


if __name__ == "__main__":
    unittest.main(verbosity=2)
