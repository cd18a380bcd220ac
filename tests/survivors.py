"""Run after the last test: fails, naming them, when processes the suite started (daemons
started on their behalf included) still run, and ends them. They are known by the mark every
test's environment carries, which their children inherit."""

import os
import signal
import sys

MARK = ("ZELGO_SUITE=%s" % os.environ["ZELGO_SUITE"]).encode() + b"\0"


def survivors():
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as f:
                if MARK not in f.read() + b"\0":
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
