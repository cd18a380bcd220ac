"""Runs each program under an X server of its own and compares what the user pays for it: the
program's CPU and the X server's, measured for all programs over the same seconds, peak memory
and the time to the first frame on the server."""

import argparse
import os
import select
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "x11"))
from xharness import XServer, status_kib  # noqa: E402

# No session bus for anyone: without one, each Qt program would first try to start one under
# the X server, which costs start-up time that is not the program's.
NO_SESSION_BUS = "unix:abstract=zelgo-bench-no-session-bus"

SETTLE = 0.6        # seconds after the start left out of the CPU figures
LANDING = 2.0       # further seconds for the chain to land at the pointer before "at rest"
CALM = 0.5          # seconds between one program's first frame and the next one's start
SAMPLE = 0.1        # seconds between memory samples


def cpu_seconds(pid):
    """Time on a CPU of all the process's threads, from the scheduler's nanosecond counts."""
    total = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except FileNotFoundError:
        return 0.0
    for task in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1e9


def xdotool(server, *args):
    return subprocess.run(["xdotool", *args], env=server.env, capture_output=True, text=True).stdout


def find_window(server, pid, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ids = xdotool(server, "search", "--onlyvisible", "--pid", str(pid)).split()
        if ids:
            values = dict(line.split("=") for line in xdotool(server, "getwindowgeometry", "--shell", ids[0]).split())
            if int(values["WIDTH"]) > 100:
                return int(values["X"]), int(values["Y"])
        time.sleep(0.02)
    raise RuntimeError("the window did not appear")


class Memory:
    """The largest anonymous, file-backed and shared-memory (the images shared with the X
    server) parts of the resident memory seen."""

    def __init__(self):
        self.anon = self.file = self.shmem = 0

    def sample(self, pid):
        self.anon = max(self.anon, status_kib(pid, "RssAnon"))
        self.file = max(self.file, status_kib(pid, "RssFile"))
        self.shmem = max(self.shmem, status_kib(pid, "RssShmem"))


class Instance:
    """One program under an X server of its own, started and watched to its first frame."""

    def __init__(self, args, program):
        binary, extra, self.rest = program
        self.server = XServer()
        self.proc = None
        self.memory = Memory()
        try:
            env = dict(self.server.env, DBUS_SESSION_BUS_ADDRESS=NO_SESSION_BUS)
            env.pop("SESSION_MANAGER", None)
            # Parked in a corner, the pointer takes no part until a run puts it to use; moved, it
            # changes the screen, so it is parked before the watch begins.
            xdotool(self.server, "mousemove", "0", "0")
            watch = subprocess.Popen([args.watch], env=env, stdout=subprocess.PIPE, text=True)
            if watch.stdout.readline().strip() != "ready":
                raise RuntimeError("frame_watch did not start")
            start = time.monotonic_ns()
            self.proc = subprocess.Popen([binary, *extra], env=env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
            first = ""
            if select.select([watch.stdout], [], [], 10)[0]:
                first = watch.stdout.readline().strip()
            watch.kill()
            watch.wait()
            self.first_frame_ms = (int(first) - start) / 1e6 if first.isdigit() else float("nan")
        except BaseException:
            self.stop()
            raise

    def come_to_rest(self):
        """Cursor mode, pointer held still inside: the chain gathers at it and lands."""
        if self.rest:
            x, y = find_window(self.server, self.proc.pid)
            xdotool(self.server, "mousemove", str(x + 300), str(y + 21), "click", "1")
            xdotool(self.server, "mousemove", str(x + 278), str(y + 233))

    def cpu(self):
        return cpu_seconds(self.proc.pid), cpu_seconds(self.server.proc.pid)

    def stop(self):
        if self.proc is not None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
            self.proc = None
        self.server.stop()


def sleep_sampling(seconds, instances):
    end = time.monotonic() + seconds
    while True:
        for instance in instances:
            instance.memory.sample(instance.proc.pid)
        left = end - time.monotonic()
        if left <= 0:
            return
        time.sleep(min(SAMPLE, left))


def run_round(args, programs, order, seconds):
    """One round: every program started in turn, then all measured over the same seconds, so
    that what the machine does meanwhile weighs on each of them alike."""
    instances = {}
    try:
        for name in order:
            # What a program does just after its first frame is left out of the next one's start.
            sleep_sampling(CALM, list(instances.values()))
            instances[name] = Instance(args, programs[name])
        for instance in instances.values():
            instance.come_to_rest()
        running = list(instances.values())
        sleep_sampling(LANDING + SETTLE, running)
        before = {name: instance.cpu() for name, instance in instances.items()}
        t0 = time.monotonic()
        sleep_sampling(seconds, running)
        t1 = time.monotonic()
        after = {name: instance.cpu() for name, instance in instances.items()}
        results = {}
        for name, instance in instances.items():
            client = after[name][0] - before[name][0]
            server = after[name][1] - before[name][1]
            results[name] = {
                "client": 100 * client / (t1 - t0),
                "server": 100 * server / (t1 - t0),
                "sum": 100 * (client + server) / (t1 - t0),
                "rss": status_kib(instance.proc.pid, "VmHWM"),
                "anon": instance.memory.anon,
                "file": instance.memory.file,
                "shmem": instance.memory.shmem,
                "first_frame_ms": instance.first_frame_ms,
            }
        return results
    finally:
        for instance in instances.values():
            instance.stop()


def cadence(instrumented, seconds):
    """Tick cadence and tick start to painted frame, from the instrumented build's probes."""
    server = XServer()
    try:
        env = dict(server.env, DBUS_SESSION_BUS_ADDRESS=NO_SESSION_BUS)
        proc = subprocess.Popen([instrumented], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        time.sleep(seconds)
        proc.terminate()
        _, err = proc.communicate(timeout=10)
    finally:
        server.stop()
    events = []
    for line in err.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] in ("tick", "paint") and parts[1].isdigit():
            events.append((parts[0], int(parts[1])))
    ticks = [t for kind, t in events if kind == "tick"]
    jitter = [abs((b - a) / 1e6 - 40) for a, b in zip(ticks, ticks[1:])]
    to_paint = []
    for (kind, t), following in zip(events, events[1:]):
        if kind == "tick" and following[0] == "paint":
            to_paint.append((following[1] - t) / 1e6)
    return jitter, to_paint


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ours", required=True)
    parser.add_argument("--instrumented", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--watch", required=True)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--before", help="an earlier build of the program, measured beside it")
    args = parser.parse_args()

    programs = {
        "ours, in motion": (args.ours, (), False),
        "ours, at rest": (args.ours, (), True),
        "white window": (args.floor, (), False),
        "tree, whole": (args.floor, ("--tree",), False),
        "tree, 4 boxes": (args.floor, ("--boxes",), False),
        "tree, ticking": (args.floor, ("--idle",), False),
        "tree, pointer": (args.floor, ("--pointer",), False),
    }
    if args.before:
        programs["before, in motion"] = (args.before, (), False)
        programs["before, at rest"] = (args.before, (), True)
    names = list(programs)
    results = {name: [] for name in names}
    began = time.monotonic()
    for round_number in range(args.rounds):
        shift = round_number % len(names)
        order = names[shift:] + names[:shift]
        measured = run_round(args, programs, order, args.seconds)
        for name in order:
            r = measured[name]
            results[name].append(r)
            print("round %d  %-17s client %5.2f  server %5.2f  sum %5.2f %%  rss %6d KiB (anon %5d, file %5d, "
                  "shm %5d)  first frame %6.1f ms" % (round_number + 1, name, r["client"], r["server"], r["sum"],
                                                     r["rss"], r["anon"], r["file"], r["shmem"], r["first_frame_ms"]),
                  flush=True)
    jitter, to_paint = cadence(args.instrumented, 4.0)

    def median(name, key):
        return statistics.median(r[key] for r in results[name])

    print("\nMedians over %d rounds of %g s, CPU in %% of one core (%.0f s in all):" % (
        args.rounds, args.seconds, time.monotonic() - began))
    print("  %-16s %7s %7s %7s %9s %9s %9s %9s %12s" % (
        "program", "client", "server", "sum", "rss KiB", "anon KiB", "file KiB", "shm KiB", "first frame"))
    for name in names:
        print("  %-16s %7.2f %7.2f %7.2f %9d %9d %9d %9d %9.1f ms" % (
            name, median(name, "client"), median(name, "server"), median(name, "sum"), median(name, "rss"),
            median(name, "anon"), median(name, "file"), median(name, "shmem"), median(name, "first_frame_ms")))

    # Each ratio is formed within a round, so that a busy moment of the machine weighs on both
    # sides of it; the spread is that of the rounds.
    goals = [
        # Against the floors that repaint as much as a tick does and nothing of their own; the
        # white window stays beside them as a reference, since the four-box floor itself
        # costs most of what it does.
        ("client + server in motion / tree, 4 boxes", "ours, in motion", "tree, 4 boxes", "sum", 1.10),
        ("client + server at rest / tree, pointer", "ours, at rest", "tree, pointer", "sum", 1.40),
        ("(client + server in motion / white window)", "ours, in motion", "white window", "sum", None),
        ("(client + server at rest / white window)", "ours, at rest", "white window", "sum", None),
        ("peak RSS / same tree", "ours, in motion", "tree, whole", "rss", 1.02),
        ("start to first frame / same tree", "ours, in motion", "tree, whole", "first_frame_ms", 1.05),
        # What the floors themselves cost beside the white window: a goal against the white
        # window below these asks for less than the same tree repainting nothing of its own.
        ("floor: four boxes / white window", "tree, 4 boxes", "white window", "sum", None),
        ("floor: one pointer reading / white window", "tree, pointer", "white window", "sum", None),
    ]
    if args.before:
        goals += [("client + server in motion / before", "ours, in motion", "before, in motion", "sum", None),
                  ("client + server at rest / before", "ours, at rest", "before, at rest", "sum", None)]
    print("\n  %-42s %7s %17s %6s" % ("goal", "ratio", "rounds min-max", "goal"))
    for label, ours, floor, key, goal in goals:
        ratios = [a[key] / b[key] for a, b in zip(results[ours], results[floor]) if b[key]]
        ratio = statistics.median(ratios)
        verdict = "  (no goal)" if goal is None else "%6.2f %s" % (goal, "ok" if ratio <= goal else "MISSED")
        print("  %-42s %7.3f %8.3f-%-8.3f %s" % (label, ratio, min(ratios), max(ratios), verdict))

    if jitter and to_paint:
        print("\nTick cadence, |interval - 40 ms| over %d intervals: median %.3f ms (goal 0.5), p99 %.3f ms (goal 1.0)" % (
            len(jitter), statistics.median(jitter), percentile(jitter, 99)))
        print("Tick start to painted frame over %d ticks: median %.3f ms, p99 %.3f ms (goal 1.0)" % (
            len(to_paint), statistics.median(to_paint), percentile(to_paint, 99)))


if __name__ == "__main__":
    main()
