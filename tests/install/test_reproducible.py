"""Checkouts of one commit, made and built at different times in different folders, under
different umasks and with or without git on the machine, give byte-identical Debian packages."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

ROOT = os.environ["ZELGO_SOURCE_DIR"]
if "ZELGO_SUITE" in os.environ:  # the builds carry the run's mark, as the harnesses' processes do
    os.environ.setdefault("ZELGO_SUITE_RUN", str(os.getppid()))
DAY = 24 * 3600


def git(*args, cwd=ROOT):
    return subprocess.run(["git", "-C", cwd, *args], check=True, capture_output=True, text=True).stdout.strip()


def path_without(folder, tool):
    """A PATH of links to every program on this one but tool, made in folder."""
    os.makedirs(folder)
    for place in os.environ["PATH"].split(os.pathsep):
        try:
            names = os.listdir(place)
        except OSError:
            continue
        for name in names:
            link = os.path.join(folder, name)
            if name != tool and not os.path.lexists(link) and os.access(os.path.join(place, name), os.X_OK):
                os.symlink(os.path.join(place, name), link)
    return folder


class ReproducibleTest(unittest.TestCase):
    def test_builds_of_one_commit_on_different_machines_give_the_same_package(self):
        try:
            commit = git("rev-parse", "HEAD")
        except (OSError, subprocess.CalledProcessError):
            self.skipTest("not a git checkout")
        top = tempfile.mkdtemp(prefix="zelgo-reproducible-")
        self.addCleanup(shutil.rmtree, top, ignore_errors=True)
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        no_git = dict(env, PATH=path_without(os.path.join(top, "bin"), "git"))
        # (folder, umask, environment of the build, age of the checkout in days)
        builds = (("a", 0o022, env, 2), ("second-checkout", 0o002, env, 1), ("without-git", 0o027, no_git, 0))
        packages = {}
        for folder, umask, build_env, age in builds:
            source = os.path.join(top, folder)

            def with_umask(umask=umask):
                os.umask(umask)
            subprocess.run(["git", "clone", "-q", "--no-hardlinks", ROOT, source], check=True, preexec_fn=with_umask)
            git("checkout", "-q", "--detach", commit, cwd=source)
            stamp = time.time() - DAY * age
            for place, _, names in os.walk(source):
                for name in names:
                    os.utime(os.path.join(place, name), (stamp, stamp), follow_symlinks=False)
            done = subprocess.run(["cmake", "--workflow", "--preset", "package"], cwd=source, env=build_env,
                                  capture_output=True, text=True, preexec_fn=with_umask)
            self.assertEqual(done.returncode, 0, done.stdout[-3000:] + done.stderr[-3000:])
            deb_folder = os.path.join(source, "build-package", "deb")
            debs = [name for name in os.listdir(deb_folder) if name.endswith(".deb")]
            self.assertEqual(len(debs), 1, debs)
            with open(os.path.join(deb_folder, debs[0]), "rb") as f:
                packages["%s (umask %03o)" % (folder, umask)] = f.read()
        (first, expected), *others = packages.items()
        for name, package in others:
            with self.subTest(name):
                self.assertTrue(package == expected, "%s and %s differ in %d of %d bytes" % (
                    first, name, sum(a != b for a, b in zip(expected, package)) + abs(len(expected) - len(package)),
                    len(expected)))


if __name__ == "__main__":
    unittest.main(verbosity=2)
