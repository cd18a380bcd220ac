"""Run after the last test: fails, naming them, when processes the suite started (daemons
started on their behalf included) still run, and ends them. They are known by the mark every
test's environment carries, which their children inherit: the suite's, with the run of ctest
(the parent of this test and of every other) that the harnesses add."""

import os
import signal
import sys

MARKS = (b"ZELGO_SUITE=%s\0" % os.environ["ZELGO_SUITE"].encode(), b"ZELGO_SUITE_RUN=%d\0" % os.getppid())


def survivors():
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as f:
                environ = b"\0" + f.read() + b"\0"
            if not all(b"\0" + mark in environ for mark in MARKS):
                continue
            with open("/proc/%s/cmdline" % name, "rb") as f:
                found[int(name)] = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:  # ended meanwhile, or a kernel thread
            continue
    return found


def main():
    left = survivors()
    for pid, command in sorted(left.items()):
        print("still running: %d %s" % (pid, command))
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    return 1 if left else 0


if __name__ == "__main__":
    sys.exit(main())
