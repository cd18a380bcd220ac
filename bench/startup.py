"""Start-up of programs to their first frame under Xvfb: instructions counted by callgrind
(steady where seconds are not on a shared machine) and peak resident memory."""

import argparse
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "x11"))
from xharness import XServer  # noqa: E402

NO_SESSION_BUS = "unix:abstract=zelgo-bench-no-session-bus"


def run(command, valgrind=False):
    """Runs command to its first frame; returns (instructions or None, peak RSS in KiB)."""
    server = XServer()
    try:
        env = dict(server.env, DBUS_SESSION_BUS_ADDRESS=NO_SESSION_BUS, ZELGO_QUIT_AT_FIRST_FRAME="1")
        if valgrind:
            out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
                                 env=env, capture_output=True, text=True, timeout=300).stderr
            counts = [line.split()[-1] for line in out.splitlines() if "Collected" in line]
            return (int(counts[-1]) if counts else None), 0
        proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(proc.pid, 0)
        return None, usage.ru_maxrss
    finally:
        server.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+", help="label=binary[,argument...]")
    parser.add_argument("--runs", type=int, default=5, help="runs for the memory figure")
    args = parser.parse_args()
    rows = []
    for entry in args.programs:
        label, command = entry.split("=", 1)
        command = command.split(",")
        instructions, _ = run(command, valgrind=True)
        rss = statistics.median(run(command)[1] for _ in range(args.runs))
        rows.append((label, instructions, rss))
        print("%-24s %14s instructions  peak RSS %7d KiB" % (label, "{:,}".format(instructions or 0), rss),
              flush=True)
    base = rows[0]
    print("\nAgainst %s:" % base[0])
    for label, instructions, rss in rows[1:]:
        print("  %-22s instructions %.3f  peak RSS %.3f (%+d KiB)" % (
            label, instructions / base[1], rss / base[2], rss - base[2]))


if __name__ == "__main__":
    main()
