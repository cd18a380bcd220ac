"""Runs each program under its own Xvfb for the same time and compares what it cost."""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "x11"))
from xharness import XServer, status_kib  # noqa: E402


def cpu_seconds(pid):
    """Time on a CPU of all the process's threads, from the scheduler's nanosecond counts."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def peak_rss_kib(pid):
    return status_kib(pid, "VmHWM")


SETTLE = 3.0  # seconds of start-up left out of the steady-state CPU share


def run(binary, seconds, args=()):
    """One run: CPU share of a core, peak RSS, and the probe lines the program printed."""
    server = XServer()
    try:
        start = time.monotonic_ns()
        proc = subprocess.Popen([binary, *args], env=server.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        time.sleep(SETTLE)
        settled = cpu_seconds(proc.pid)
        time.sleep(seconds - SETTLE)
        cpu = cpu_seconds(proc.pid)
        rss = peak_rss_kib(proc.pid)
        proc.terminate()
        _, err = proc.communicate(timeout=10)
    finally:
        server.stop()
    events = []
    for line in err.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] in ("tick", "paint") and parts[1].isdigit():
            events.append((parts[0], int(parts[1])))
    first_paint = next((t for kind, t in events if kind == "paint"), None)
    return {
        "cpu": cpu / seconds,
        "steady_cpu": (cpu - settled) / (seconds - SETTLE),
        "rss": rss,
        "first_frame_ms": (first_paint - start) / 1e6 if first_paint else None,
        "events": events,
    }


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def timing(events):
    ticks = [t for kind, t in events if kind == "tick"]
    jitter = [abs((b - a) / 1e6 - 40) for a, b in zip(ticks, ticks[1:])]
    to_paint = []
    for i, (kind, t) in enumerate(events):
        if kind == "tick":
            following = next((u for k, u in events[i + 1:] if k == "paint"), None)
            if following is not None:
                to_paint.append((following - t) / 1e6)
    return jitter, to_paint


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ours", required=True)
    parser.add_argument("--instrumented", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    programs = {
        "ours": (args.ours, ()),
        "floor": (args.floor, ()),
        "instrumented": (args.instrumented, ()),
        # Not a goal: the floor with one line of text shows what the font system alone costs.
        "floor+text": (args.floor, ("--text",)),
    }
    results = {name: [] for name in programs}
    for round_number in range(args.rounds):
        order = ["ours", "floor", "instrumented", "floor+text"]
        if round_number % 2 == 1:
            order = ["floor", "ours", "floor+text", "instrumented"]
        for name in order:
            binary, extra = programs[name]
            result = run(binary, args.seconds, extra)
            results[name].append(result)
            print("round %d %-12s cpu %5.2f %% (steady %5.2f %%)  peak rss %6d KiB  first frame %s ms" % (
                round_number + 1, name, 100 * result["cpu"], 100 * result["steady_cpu"], result["rss"],
                "%.1f" % result["first_frame_ms"] if result["first_frame_ms"] else "-"), flush=True)

    def median(name, key):
        values = [r[key] for r in results[name] if r[key] is not None]
        return statistics.median(values) if values else float("nan")

    print("\nMedians over %d rounds of %g s:" % (args.rounds, args.seconds))
    rows = [
        ("CPU share, whole run (%)", 100 * median("ours", "cpu"), 100 * median("floor", "cpu"), 1.25),
        ("CPU share, steady (%)", 100 * median("ours", "steady_cpu"), 100 * median("floor", "steady_cpu"), 1.25),
        ("peak RSS (KiB)", median("ours", "rss"), median("floor", "rss"), 1.05),
        ("start to first frame (ms)", median("instrumented", "first_frame_ms"), median("floor", "first_frame_ms"), 1.10),
    ]
    print("  %-28s %12s %12s %8s %6s" % ("figure", "ours", "floor", "ratio", "goal"))
    for label, ours, floor, goal in rows:
        ratio = ours / floor if floor else float("nan")
        print("  %-28s %12.2f %12.2f %8.3f %6.2f %s" % (label, ours, floor, ratio, goal, "ok" if ratio <= goal else "MISSED"))
    print("  floor+text, the floor with one line of text: steady CPU %.2f %%, peak RSS %.0f KiB, first frame %.1f ms" % (
        100 * median("floor+text", "steady_cpu"), median("floor+text", "rss"), median("floor+text", "first_frame_ms")))

    jitter, to_paint = [], []
    for result in results["instrumented"]:
        j, p = timing(result["events"])
        jitter += j
        to_paint += p
    if jitter and to_paint:
        print("\nTick cadence, |interval - 40 ms| over %d intervals: median %.3f ms (goal 0.5), p99 %.3f ms (goal 1.0)" % (
            len(jitter), statistics.median(jitter), percentile(jitter, 99)))
        print("Tick start to painted frame over %d ticks: median %.3f ms, p99 %.3f ms (goal 1.0)" % (
            len(to_paint), statistics.median(to_paint), percentile(to_paint, 99)))
        print("  (start to first frame is taken from the instrumented build of the same window)")


if __name__ == "__main__":
    main()
