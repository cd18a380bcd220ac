"""Two checkouts of one commit, made and built at different times in different folders, give
byte-identical Debian packages."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

ROOT = os.environ["ZELGO_SOURCE_DIR"]
DAY = 24 * 3600


def git(*args, cwd=ROOT):
    return subprocess.run(["git", "-C", cwd, *args], check=True, capture_output=True, text=True).stdout.strip()


class ReproducibleTest(unittest.TestCase):
    def test_two_builds_of_one_commit_give_the_same_package(self):
        try:
            commit = git("rev-parse", "HEAD")
        except (OSError, subprocess.CalledProcessError):
            self.skipTest("not a git checkout")
        top = tempfile.mkdtemp(prefix="zelgo-reproducible-")
        self.addCleanup(shutil.rmtree, top, ignore_errors=True)
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        packages = []
        for number, folder in enumerate(("a", "second-checkout")):
            source = os.path.join(top, folder)
            subprocess.run(["git", "clone", "-q", "--no-hardlinks", ROOT, source], check=True)
            git("checkout", "-q", "--detach", commit, cwd=source)
            # The first checkout as if made a day earlier than the second.
            stamp = time.time() - DAY * (1 - number)
            for place, _, names in os.walk(source):
                for name in names:
                    os.utime(os.path.join(place, name), (stamp, stamp), follow_symlinks=False)
            done = subprocess.run(["cmake", "--workflow", "--preset", "package"], cwd=source, env=env,
                                  capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout[-3000:] + done.stderr[-3000:])
            deb_folder = os.path.join(source, "build-package", "deb")
            debs = [name for name in os.listdir(deb_folder) if name.endswith(".deb")]
            self.assertEqual(len(debs), 1, debs)
            with open(os.path.join(deb_folder, debs[0]), "rb") as f:
                packages.append(f.read())
        self.assertTrue(packages[0] == packages[1], "the packages differ in %d of %d bytes" % (
            sum(a != b for a, b in zip(*packages)) + abs(len(packages[0]) - len(packages[1])), len(packages[0])))


if __name__ == "__main__":
    unittest.main(verbosity=2)
