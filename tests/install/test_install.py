"""cmake --install into a staging folder and the Debian package built by CPack, both checked."""

import gzip
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "x11"))
from xharness import Program, XServer, wait_until  # noqa: E402

BUILD = os.environ["ZELGO_BUILD_DIR"]
APP_ID = "org.zelgo.Zelgo"
BINARY = "usr/games/zelgo"
DESKTOP = "usr/share/applications/%s.desktop" % APP_ID
METAINFO = "usr/share/metainfo/%s.metainfo.xml" % APP_ID
MANUAL = "usr/share/man/man6/zelgo.6.gz"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
ICONS = {"usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, APP_ID): size for size in ICON_SIZES}
FILES = [BINARY, DESKTOP, METAINFO, MANUAL, "usr/share/icons/hicolor/scalable/apps/%s.svg" % APP_ID,
         "usr/share/doc/zelgo/copyright", "usr/share/doc/zelgo/changelog.gz", *ICONS]
FONT_FILE = re.compile(r"\.(ttf|ttc|otf|otc|pfa|pfb|pcf|pcf\.gz|woff2?)$", re.IGNORECASE)
BLUE = (0, 0, 255)  # the MCP line


def run(*args, **kwargs):
    return subprocess.run(list(args), check=True, capture_output=True, text=True, **kwargs).stdout


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", header[16:24])


def help_options(text):
    """{option names: description} from the Options part of --help."""
    options = {}
    names = None
    for line in text.split("Options:\n", 1)[1].splitlines():
        match = re.match(r"  (-\S.*?)(?:\s{2,}(.*))?$", line)
        if match:
            names = match.group(1)
            options[names] = (match.group(2) or "").strip()
        elif line.strip() and names:
            options[names] = (options[names] + " " + line.strip()).strip()
    return options


def manual_options(roff):
    """{option names: description} from the OPTIONS section of the manual page."""
    section = re.search(r"^\.SH OPTIONS\n(.*?)^\.SH ", roff, re.S | re.M).group(1)
    options = {}
    for entry in section.split(".TP\n")[1:]:
        heading, _, body = entry.partition("\n")
        names = ", ".join(re.findall(r"(?:\\-)+\w+", heading)).replace("\\-", "-")
        options[names] = " ".join(line for line in body.splitlines() if not line.startswith(".")).strip()
    return options


def package_names(field):
    """The package names in a Depends-like field, alternatives included."""
    names = []
    for group in field.split(","):
        for alternative in group.split("|"):
            name = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", alternative).strip().split(":")[0]
            if name:
                names.append(name)
    return names


def dependency_closure(names):
    """The installed packages that satisfy names and, recursively, their dependencies."""
    installed, provides = {}, {}
    listing = run("dpkg-query", "-W", "-f", "${Package}\t${db:Status-Abbrev}\t${Provides}\t${Depends}, ${Pre-Depends}\n")
    for line in listing.splitlines():
        package, status, provided, depends = line.split("\t")
        if status.startswith("ii"):
            installed[package] = package_names(depends)
            for name in package_names(provided):
                provides.setdefault(name, set()).add(package)
    closure, todo = set(), list(names)
    while todo:
        name = todo.pop()
        for package in ({name} if name in installed else set()) | provides.get(name, set()):
            if package not in closure:
                closure.add(package)
                todo.extend(installed[package])
    return closure


def modes_not_for_all(top):
    """Paths under top, each with its mode, that are not a folder 0755 or a file 0644 or 0755."""
    wrong = []
    for place, folders, files in os.walk(top):
        for name in folders + files:
            path = os.path.join(place, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISLNK(mode):
                continue
            allowed = (0o755,) if stat.S_ISDIR(mode) else (0o644, 0o755)
            if stat.S_IMODE(mode) not in allowed:
                wrong.append("%s %03o" % (os.path.relpath(path, top), stat.S_IMODE(mode)))
    return wrong


def search_paths(binary):
    return [line for line in run("readelf", "-d", binary).splitlines() if "RPATH" in line or "RUNPATH" in line]


def with_umask(umask):
    return lambda: os.umask(umask)


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.stage = tempfile.mkdtemp(prefix="zelgo-install-")

    def tearDown(self):
        shutil.rmtree(self.stage, ignore_errors=True)

    def test_install_puts_everything_in_place(self):
        run("cmake", "--install", BUILD, "--prefix", "/usr", env=dict(os.environ, DESTDIR=self.stage))
        for path in FILES:
            self.assertTrue(os.path.isfile(os.path.join(self.stage, path)), path)
        for path, size in ICONS.items():
            self.assertEqual(png_size(os.path.join(self.stage, path)), (size, size), path)
        desktop = os.path.join(self.stage, DESKTOP)
        run("desktop-file-validate", desktop)
        metainfo = os.path.join(self.stage, METAINFO)
        # Whether or not the network can be reached: it names no address that could be gone.
        run("appstreamcli", "validate", "--no-net", metainfo)
        run("appstreamcli", "validate", metainfo)
        for path in (METAINFO, "usr/share/doc/zelgo/copyright"):
            with open(os.path.join(self.stage, path)) as f:
                self.assertIsNone(re.search(r"https?://(?!www\.debian\.org/doc/)", f.read()), path)
        with open(desktop) as f:
            entry = f.read()
        self.assertIn("Icon=%s\n" % APP_ID, entry)

        # The installed binary starts and its window class is the one the entry names.
        server = XServer()
        try:
            app = Program(server, os.path.join(self.stage, BINARY))
            try:
                wm_class = app.prop("WM_CLASS")
                wanted = [line.split("=", 1)[1] for line in entry.splitlines() if line.startswith("StartupWMClass=")][0]
                self.assertIn('"%s"' % wanted, wm_class)
                self.assertEqual(app.title(), "Zelgo the red dot!")
            finally:
                app.close()
        finally:
            server.stop()

    def test_an_install_under_any_umask_is_readable_by_all(self):
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr/local"], env=dict(os.environ, DESTDIR=self.stage),
                       check=True, capture_output=True, preexec_fn=with_umask(0o077))
        self.assertEqual(modes_not_for_all(os.path.join(self.stage, "usr")), [])
        self.assertEqual(search_paths(os.path.join(self.stage, "usr/local/games/zelgo")), [], "no library of its own")

    def test_uninstall_leaves_the_tree_as_it_was(self):
        # A prefix as Debian's /usr/local comes: some of the folders there already, one of
        # them holding another program's file.
        prefix = os.path.join(self.stage, "usr", "local")
        for folder in ("games", "share/man", "share/applications"):
            os.makedirs(os.path.join(prefix, folder))
        with open(os.path.join(prefix, "share/applications/other.desktop"), "w") as f:
            f.write("[Desktop Entry]\n")

        def tree():
            return sorted(os.path.relpath(os.path.join(place, name), self.stage)
                          for place, folders, files in os.walk(self.stage) for name in folders + files)
        before = tree()
        run("cmake", "--install", BUILD, "--prefix", prefix)
        self.assertTrue(os.path.isfile(os.path.join(prefix, "games", "zelgo")))
        self.assertGreater(len(tree()), len(before) + len(FILES))
        run("cmake", "-P", os.path.join(BUILD, "uninstall.cmake"))
        self.assertEqual(tree(), before)

    def test_manual_page_agrees_with_the_program(self):
        run("cmake", "--install", BUILD, "--prefix", "/usr", env=dict(os.environ, DESTDIR=self.stage))
        binary = os.path.join(self.stage, BINARY)
        with gzip.open(os.path.join(self.stage, MANUAL), "rt") as f:
            roff = f.read()
        self.assertEqual(manual_options(roff), help_options(run(binary, "--help")))
        # Each exit status the page gives is the program's in a case of its own.
        section = re.search(r"^\.SH EXIT STATUS\n(.*?)^\.SH ", roff, re.S | re.M).group(1)
        statuses = {int(status): " ".join(re.sub(r"^\.BR? ", "", line) for line in body.splitlines())
                    for status, body in re.findall(r"^\.TP\n\.B (\d+)\n(.*?)(?=^\.TP\n|\Z)", section, re.S | re.M)}
        self.assertEqual(sorted(statuses), [0, 1, 2])
        no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                                                         "XDG_SESSION_TYPE")}
        cases = [
            # arguments, settings, status, words of the page's entry for it
            (["--version"], {}, 0, "--version"),
            (["--bogus"], {}, 1, "unknown option"),
            ([], no_display, 1, "no display could be opened"),
            ([], {"QT_SCALE_FACTOR": "0.5"}, 2, "QT_SCALE_FACTOR"),
        ]
        for args, env, status, words in cases:
            with self.subTest(args=args, status=status):
                done = subprocess.run([binary, *args], env=env or None, capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(words, statuses[status].replace("\\-", "-"))
        title = roff.split("\n", 1)[0]
        self.assertIn('"%s"' % run(binary, "--version").splitlines()[0], title)
        # The toolkit options the page lists are taken (--version stops before any window).
        section = re.search(r"^\.SH TOOLKIT OPTIONS\n(.*?)^\.SH ", roff, re.S | re.M).group(1)
        listed = re.findall(r"^\.BI? \\-(\w+)( \")?", section, re.M)
        self.assertGreaterEqual(len(listed), 4)
        for name, takes_value in listed:
            with self.subTest(name):
                done = subprocess.run([binary, "-" + name, *(["x"] if takes_value else []), "--version"],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = tempfile.mkdtemp(prefix="zelgo-package-")
        # A builder whose umask keeps its files from others.
        run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.stage,
            preexec_fn=with_umask(0o027))
        debs = [name for name in os.listdir(cls.stage) if name.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(cls.stage, debs[0])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.stage, ignore_errors=True)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).strip()

    def test_package_holds_the_files_and_dependencies(self):
        contents = run("dpkg-deb", "-c", self.deb)
        for path in FILES:
            self.assertIn("./" + path, contents)
        depends = package_names(self.field("Depends"))
        for package in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6",
                        "fonts-dejavu-core", "fonts-dejavu-extra"):
            self.assertIn(package, depends)
        self.assertIn("qt6-wayland", self.field("Recommends"))
        self.assertEqual(self.field("Package"), "zelgo")
        self.assertEqual(self.field("Section"), "games")
        self.assertEqual(self.field("Homepage"), "", "no web site to point at")

    def test_package_is_the_same_whatever_the_builders_umask(self):
        root = os.path.join(self.stage, "modes")
        run("dpkg-deb", "--raw-extract", self.deb, root)
        self.assertEqual(modes_not_for_all(root), [])
        self.assertEqual([line for line in run("ar", "tv", self.deb).splitlines() if not line.startswith("rw-r--r-- 0/0")],
                         [], "members 0644, owned by root")
        self.assertEqual(search_paths(os.path.join(root, BINARY)), [], "no library of its own")
        # Installed-Size as dpkg-gencontrol computes it for the same tree.
        source = os.path.join(self.stage, "gencontrol")
        os.makedirs(os.path.join(source, "debian"))
        shutil.move(os.path.join(root, "DEBIAN"), os.path.join(self.stage, "DEBIAN"))
        shutil.move(root, os.path.join(source, "debian", "zelgo"))
        with open(os.path.join(source, "debian", "control"), "w") as f:
            f.write("Source: zelgo\nMaintainer: %s\n\nPackage: zelgo\nArchitecture: any\nDescription: x\n x\n"
                    % self.field("Maintainer"))
        shutil.copy(os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "changelog"),
                    os.path.join(source, "debian", "changelog"))
        computed = run("dpkg-gencontrol", "-O", "-Pdebian/zelgo", cwd=source)
        self.assertIn("\nInstalled-Size: %s\n" % self.field("Installed-Size"), computed)

    def test_a_missing_tool_stops_the_package(self):
        # Each tool hidden in a mount namespace of its own, as on a system without its package.
        if os.geteuid() != 0 or subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
            self.skipTest("hiding a tool needs root and mount namespaces")
        for tool, package in (("dpkg-shlibdeps", "dpkg-dev"), ("file", "file")):
            with self.subTest(tool), tempfile.TemporaryDirectory() as out:
                done = subprocess.run(
                    ["unshare", "-m", "sh", "-c", 'mount --bind /dev/null "$1" && shift && exec "$@"', "hide",
                     shutil.which(tool), "cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                     "-B", out], capture_output=True, text=True)
                self.assertNotEqual(done.returncode, 0, done.stdout)
                self.assertIn("apt-get install %s" % package, " ".join(done.stderr.split()))
                self.assertEqual([name for _, _, names in os.walk(out) for name in names if name.endswith(".deb")], [])

    def test_lintian_finds_nothing(self):
        done = subprocess.run(["lintian", "--display-info", "--pedantic", "--fail-on", "error,warning,info,pedantic",
                               self.deb],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertEqual(done.stdout.strip(), "", "no tag, not even an informational one")

    def test_every_font_the_program_opens_comes_with_its_dependencies(self):
        root = os.path.join(self.stage, "root")
        run("dpkg-deb", "-x", self.deb, root)
        trace = os.path.join(self.stage, "trace")
        server = XServer()
        proc = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=open,openat", "-e", "signal=none", "-o", trace,
                                 os.path.join(root, BINARY)], env=server.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        try:
            window = wait_until(lambda: server.run("xdotool", "search", "--onlyvisible", "--name", "Zelgo",
                                                   check=False).split(), timeout=60)
            self.assertTrue(window, "the window did not appear within a minute: " +
                            (proc.stderr.read() if proc.poll() else ""))
            # Draw the overlays and the popup menu, so that every face has been used.
            self.assertTrue(wait_until(lambda: server.screenshot().bounds_of(BLUE, (0, 0, 1279, 1023)), timeout=60),
                            "no MCP line within a minute")
            before = set(server.run("xdotool", "search", "--onlyvisible", "--name", "", check=False).split())
            server.run("xdotool", "mousemove", "--window", window[0], "100", "200", "click", "3")
            self.assertTrue(wait_until(lambda: set(server.run("xdotool", "search", "--onlyvisible", "--name", "",
                                                              check=False).split()) - before, timeout=60),
                            "no popup menu within a minute")
            pid = int(server.run("xdotool", "getwindowpid", window[0]))
            server.run("xdotool", "key", "Escape")
            os.kill(pid, signal.SIGTERM)
            try:
                # strace ends when the last process it follows has: none may linger.
                proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.fail("the traced program or a process it started still ran a minute after SIGTERM")
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            proc.stderr.close()
            server.stop()

        with open(trace) as f:
            opened = {m.group(1) for m in re.finditer(r'open(?:at)?\((?:[^,]*, )?"([^"]+)".*= \d+', f.read())}
        fonts = sorted(path for path in opened if FONT_FILE.search(path))
        self.assertTrue(fonts, "no font file opened")
        owners = {}
        for line in run("dpkg", "-S", *fonts).splitlines():
            packages, _, path = line.rpartition(": ")
            if not packages.startswith("diversion"):
                owners[path] = [p.strip().split(":")[0] for p in packages.split(",")]
        closure = dependency_closure(package_names(self.field("Depends")))
        for path in fonts:
            with self.subTest(path):
                self.assertIn(path, owners, "belongs to no package")
                self.assertTrue(set(owners[path]) & closure, "%s is not among the dependencies" % owners[path])


if __name__ == "__main__":
    unittest.main(verbosity=2)
