"""The set-up that scripts/run and scripts/test share, for a user who is not root and has no sudo."""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "x11"))
from xharness import folder_for_others  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
LIB = os.path.join(ROOT, "scripts", "lib.sh")
TOOLS = ("bash", "cat", "dirname", "dpkg-query", "grep", "id")  # all lib.sh calls before installing


class SetUpTest(unittest.TestCase):
    def setUp(self):
        # The scripts run as another user when the test runs as root.
        self.home = folder_for_others("zelgo-setup-")
        shutil.copy(LIB, self.home)
        self.bin = os.path.join(self.home, "bin")
        os.mkdir(self.bin)
        for tool in TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))

    def tearDown(self):
        shutil.rmtree(self.home, ignore_errors=True)

    def ensure(self, *packages):
        command = [os.path.join(self.bin, "bash"), "-c", 'source lib.sh; ensure_packages "$@"; echo ready', "setup", *packages]
        if os.geteuid() == 0:
            command = [shutil.which("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups", *command]
        return subprocess.run(command, cwd=self.home, env={"PATH": self.bin, "HOME": self.home},
                              capture_output=True, text=True, timeout=60)

    def test_missing_packages_stop_with_the_command_to_run_as_root(self):
        done = self.ensure("bash", "zelgo-no-such-package", "zelgo-nor-this-one")
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertNotIn("ready", done.stdout)
        self.assertIn("missing: zelgo-no-such-package zelgo-nor-this-one\n", done.stderr)
        self.assertIn("    apt-get update && apt-get install --no-install-recommends zelgo-no-such-package zelgo-nor-this-one\n", done.stderr)
        self.assertNotIn("not found", done.stderr)

    def test_nothing_to_do_when_everything_is_installed(self):
        done = self.ensure("bash", "dpkg")
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, "ready\n", ""))


class PackageLockTest(unittest.TestCase):
    """Another install holds the package database: the scripts name it and wait, within a bound."""

    def wait(self, held_for, bound):
        folder = tempfile.mkdtemp(prefix="zelgo-lock-")
        self.addCleanup(shutil.rmtree, folder)
        lock = open(os.path.join(folder, "lock-frontend"), "w")
        self.addCleanup(lock.close)
        fcntl.lockf(lock, fcntl.LOCK_EX)  # as apt and dpkg take theirs
        release = threading.Timer(held_for, fcntl.lockf, (lock, fcntl.LOCK_UN))
        release.start()
        self.addCleanup(release.join)
        self.addCleanup(release.cancel)
        script = ('source "$0"; PACKAGE_LOCKS=("$1"); PACKAGE_LOCK_SECONDS=$2; wait_for_package_database; '
                  'echo free')
        return subprocess.run(["bash", "-c", script, LIB, lock.name, str(bound)], capture_output=True, text=True,
                              timeout=60)

    def holder(self):
        with open("/proc/self/comm") as f:
            return "process %d (%s)" % (os.getpid(), f.read().strip())

    def test_a_lock_released_in_time_is_waited_for(self):
        done = self.wait(held_for=1, bound=30)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "The package database is locked by %s; waiting up to 30 s for it to finish\n"
                                      "free\n" % self.holder())
        self.assertEqual(done.stderr, "")

    def test_a_lock_still_held_at_the_bound_stops_with_its_holder(self):
        done = self.wait(held_for=30, bound=1)
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertNotIn("free", done.stdout)
        self.assertIn("still locked by %s after " % self.holder(), done.stderr)
        # No advice to become root; the clone's own path may well hold the word (root's home).
        for advice in ("as root", "su -"):
            self.assertNotIn(advice, done.stdout + done.stderr)


class ScratchFoldersTest(unittest.TestCase):
    def test_the_runs_files_stay_in_its_own_folder_and_go_with_it(self):
        home = tempfile.mkdtemp(prefix="zelgo-home-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        # What the tests' tools do: a file in TMPDIR left behind, a cache and a runtime folder.
        script = ('source "$0"; use_scratch_folders; echo "$SCRATCH"; '
                  'mktemp >/dev/null; mkdir -p "${XDG_CACHE_HOME:-$HOME/.cache}/openbox"; '
                  'test -d "$XDG_RUNTIME_DIR" && test -w "$XDG_RUNTIME_DIR"')
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        done = subprocess.run(["bash", "-c", script, LIB], env=dict(env, HOME=home), capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        scratch = done.stdout.strip()
        self.assertTrue(scratch.startswith(tempfile.gettempdir() + os.sep), scratch)
        self.assertFalse(os.path.exists(scratch), "the folder is removed at the end")
        self.assertEqual(os.listdir(home), [], "nothing in the home")


    def test_the_socket_folder_the_x_servers_made_goes_with_the_run(self):
        # In a /tmp of its own, with or without the folder before the run.
        if os.geteuid() != 0 or subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
            self.skipTest("a /tmp of its own needs root and mount namespaces")
        script = ('mount -t tmpfs tmpfs /tmp && { [ "$0" = absent ] || mkdir -m 1777 /tmp/.X11-unix; } && '
                  'TMPDIR=/tmp bash -c "source /dev/stdin; use_scratch_folders; mkdir -p -m 1777 /tmp/.X11-unix" && '
                  'if [ -e /tmp/.X11-unix ]; then echo kept; else echo gone; fi')
        for before, after in (("absent", "gone"), ("there", "kept")):
            with self.subTest(before=before), open(LIB) as lib:
                # lib.sh on its standard input: the clone may be under the /tmp it no longer sees.
                done = subprocess.run(["unshare", "-m", "sh", "-c", script, before], stdin=lib, capture_output=True,
                                      text=True, timeout=60)
                self.assertEqual((done.returncode, done.stdout), (0, after + "\n"), done.stderr)


class ReadmeTest(unittest.TestCase):
    def test_the_readmes_install_lines_name_what_the_scripts_install(self):
        def packages(names):
            out = subprocess.run(["bash", "-c", 'source "$0"; echo ' + names, LIB], capture_output=True,
                                 text=True, check=True).stdout
            return out.split()
        with open(os.path.join(ROOT, "README.md")) as f:
            # A system whose package lists were never fetched knows no package yet.
            lines = [line.split("su -c 'apt-get update && apt-get install --no-install-recommends ", 1)[1].rstrip("'\n").split()
                     for line in f if line.startswith("    su -c 'apt-get ")]
        run = packages('"${RUN_PACKAGES[@]}"')
        self.assertEqual(lines, [run, run + packages('"${TEST_PACKAGES[@]}"'), run + packages('"${PACKAGE_PACKAGES[@]}"')])


if __name__ == "__main__":
    unittest.main(verbosity=2)
