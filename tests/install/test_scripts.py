"""The set-up that scripts/run and scripts/test share, for a user who is not root and has no sudo."""

import os
import shutil
import subprocess
import sys
import tempfile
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
