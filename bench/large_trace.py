#!/usr/bin/env python3
"""The runner behind bench/large-trace: wall time, CPU time, peak memory and time to the first call of the viewer,
each beside the floor (one simdjson DOM parse of the same file in the same run), then the goals as ratios; and
kivo-view diff of the trace and a copy changed in a few places, beside viewing the trace once.

usage: large_trace.py BUILD [--calls N]... [--runs R]   (BUILD: a native build holding kivo-view and dom_parse_floor)
"""
import os
import re
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# What shows that the first call has been written, in each format.
FIRST_CALL = {"json": b'"number": 1,', "html": b'id="kivo-calls-0">', "text": b"     1 "}
# The list alone runs no call's pages; "text -V" adds them, the whole work of the host and the plug-in.
FORMATS = ("text", "text -V", "json", "html")
JOBS = ("1", "default")
# The goals, as ratios to the floor where they are times.
CPU_GOAL = 4.0
WALL_GOAL = {"1": 3.0, "default": 0.7}
PEAK_GOAL_MB = 64
FIRST_GOAL_MS = 100
FIRST_GOAL_FORMATS = FORMATS
# The floor is the fastest of a few parses: most of its time is the kernel's, handing it the memory for the file
# and its document (4.5 times the file), and that varies with what else the machine does.
FLOOR_RUNS = 3
# Each command of the viewer runs so many times, and each of its figures is the median of theirs: on a shared
# machine one run in a few takes a fifth longer or more (the same command on the same three cores moved from
# 6.9 to 8.3 s of CPU time here), and a single run would make the verdict near a goal a matter of chance.
VIEW_RUNS = 3
# kivo-view diff of two traces that differ in a few places: its time as a ratio to viewing one of them with its
# pages (text -V, the same jobs: the diff compares the pages, so it runs them), and its peak memory.
DIFF_GOAL = 2.5
DIFF_PEAK_GOAL_MB = 256
# The labels of three calls that the changed copy holds otherwise (the generator's kind-4 calls, one in ten).
CHANGED_AT = (0.25, 0.5, 0.75)


class Run:
    """What /usr/bin/time -v and the pipe said of one command."""

    def __init__(self, wall, cpu, rss_kb, first):
        self.wall = wall      # seconds
        self.cpu = cpu        # user + system seconds, every thread
        self.peak_mb = rss_kb / 1024
        self.first = first    # seconds until the marker was on the output, None when it never was


def measured(command, env=None, marker=None, statuses=(0,)):
    """Runs command under /usr/bin/time -v with its output read from a pipe (as `| less` would)."""
    with tempfile.NamedTemporaryFile(mode="r", suffix=".time") as report:
        start = time.monotonic()
        process = subprocess.Popen(["/usr/bin/time", "-v", "-o", report.name] + command, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        first = None
        tail = b""
        while True:
            block = process.stdout.read1(1 << 20)
            if not block:
                break
            if marker is not None and first is None:
                if marker in tail + block:
                    first = time.monotonic() - start
                tail = block[-64:]
        if process.wait() not in statuses:
            sys.exit("failed: " + " ".join(command))
        text = report.read()
    wall = re.search(r"Elapsed \(wall clock\) time .*: (?:(\d+):)?(\d+):([\d.]+)", text)
    seconds = int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    user = float(re.search(r"User time \(seconds\): ([\d.]+)", text).group(1))
    system = float(re.search(r"System time \(seconds\): ([\d.]+)", text).group(1))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
    return Run(seconds, user + system, rss, first)


def median_of(runs):
    """Each figure of several runs of one command: the median of theirs."""
    def median(values):
        values = sorted(values)
        middle = len(values) // 2
        return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2

    firsts = [run.first for run in runs]
    first = None if None in firsts else median(firsts)
    return Run(median([run.wall for run in runs]), median([run.cpu for run in runs]),
               median([run.peak_mb * 1024 for run in runs]), first)


def measured_median(repeats, command, env=None, marker=None, statuses=(0,)):
    return median_of([measured(command, env, marker, statuses) for _ in range(repeats)])


def trace_of(build, calls):
    path = os.path.join(build, "bench", "large-%d.json" % calls)
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run([sys.executable, os.path.join(TOP, "scripts", "make-large-trace.py"), "--calls", str(calls),
                        path + ".part"], check=True)
        os.rename(path + ".part", path)
    return path


def changed_copy_of(trace, calls):
    """The trace with three call labels changed (same length, so the rest of the file stays as it is)."""
    path = trace[:-len(".json")] + "-changed.json"
    if os.path.exists(path):
        return path
    with open(trace, "rb") as f:
        text = f.read()
    for at in CHANGED_AT:
        n = int(calls * at) // 10 * 10 + 4
        label = b'"Probe %d at the inlet"' % n
        if label not in text:
            sys.exit("%s has no call labelled %s" % (trace, label.decode()))
        text = text.replace(label, b'"Probe %d at the inleT"' % n, 1)
    with open(path + ".part", "wb") as f:
        f.write(text)
    os.rename(path + ".part", path)
    return path


def print_diff_goals(calls, pairs):
    """kivo-view diff against viewing one trace with its pages and the same jobs."""
    print()
    print("kivo-view diff at %d calls (two traces that differ in three calls), beside viewing one with its pages "
          "(text -V)" % calls)
    row = "%-41s %-28s %s"
    print(row % ("run", "wall / view's wall", "peak"))
    for jobs, run, view in pairs:
        print(row % ("kivo-view diff --jobs %s" % jobs, ratio_goal(ratio(run.wall, view.wall), DIFF_GOAL),
                     "%.0f MB <= %d %s" % (run.peak_mb, DIFF_PEAK_GOAL_MB, verdict(run.peak_mb <= DIFF_PEAK_GOAL_MB))))


def ratio(value, floor):
    """value / floor; None when the floor is below the 10 ms steps of /usr/bin/time (a small trace)."""
    return value / floor if floor >= 0.01 else None


def shown_ratio(value):
    return "%.2f" % value if value is not None else "-"


def verdict(ok):
    return "pass" if ok else "fail"


def ratio_goal(value, goal):
    if value is None:
        return "- <= %gx n/a" % goal
    return "%.2fx <= %gx %s" % (value, goal, verdict(value <= goal))


ROW = "%-9s %-41s %8s %8s %8s %9s %10s %10s"


def print_run(calls, name, run, floor):
    first = "%.0f" % (run.first * 1000) if run.first is not None else ""
    print(ROW % (calls, name, "%.2f" % run.wall, "%.2f" % run.cpu, "%.0f" % run.peak_mb, first,
                 shown_ratio(ratio(run.wall, floor.wall)), shown_ratio(ratio(run.cpu, floor.cpu))))


def print_goals(calls, runs, floor):
    """One row per viewer run: each figure beside its goal, and pass or fail."""
    print()
    print("goals at %d calls, times as ratios to the floor (%.2f s wall, %.2f s CPU)" % (calls, floor.wall, floor.cpu))
    row = "%-41s %-20s %-20s %-18s %s"
    print(row % ("run", "cpu", "wall", "peak", "first call"))
    for (fmt, jobs), run in runs:
        first = "-"
        if fmt in FIRST_GOAL_FORMATS:
            ms = run.first * 1000 if run.first is not None else float("inf")
            first = "%.0f ms <= %d %s" % (ms, FIRST_GOAL_MS, verdict(ms <= FIRST_GOAL_MS))
        print(row % ("kivo-view --format %s --jobs %s" % (fmt, jobs),
                     ratio_goal(ratio(run.cpu, floor.cpu), CPU_GOAL),
                     ratio_goal(ratio(run.wall, floor.wall), WALL_GOAL[jobs]),
                     "%.0f MB <= %d %s" % (run.peak_mb, PEAK_GOAL_MB, verdict(run.peak_mb <= PEAK_GOAL_MB)),
                     first))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    build = os.path.realpath(sys.argv[1])
    flags = list(zip(sys.argv[2::2], sys.argv[3::2]))
    sizes = [int(n) for flag, n in flags if flag == "--calls"] or [100000, 1000000]
    repeats = ([int(n) for flag, n in flags if flag == "--runs"] or [VIEW_RUNS])[-1]
    bin_dir = os.path.join(build, "bin")
    viewer = os.path.join(bin_dir, "kivo-view")
    floor_program = os.path.join(bin_dir, "dom_parse_floor")
    if not os.path.exists(floor_program):
        sys.exit("%s is not built: it needs simdjson (libsimdjson-dev, scripts/install-deps.sh)" % floor_program)
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.join(bin_dir, "qostdbu", "sample"), LC_ALL="C")
    print("%d cores (os.cpu_count); --jobs default: the viewer's own, without --jobs; each run of the viewer "
          "the median of %d, the floor the fastest of %d" % (os.cpu_count(), repeats, FLOOR_RUNS))
    print(ROW % ("calls", "run", "wall s", "cpu s", "peak MB", "first ms", "wall/floor", "cpu/floor"))
    for calls in sizes:
        trace = trace_of(build, calls)
        size = os.path.getsize(trace) / 1e6
        floor = min((measured([floor_program, trace]) for _ in range(FLOOR_RUNS)), key=lambda run: run.wall)
        print_run(calls, "floor: simdjson DOM (%.0f MB file)" % size, floor, floor)
        print_run(calls, "kivo-view --parse-only", measured_median(repeats, [viewer, "--parse-only", trace], env), floor)
        runs = []
        for fmt in FORMATS:
            for jobs in JOBS:
                command = [viewer, "--format"] + fmt.split() + (["--jobs", jobs] if jobs != "default" else []) + [trace]
                run = measured_median(repeats, command, env, FIRST_CALL[fmt.split()[0]])
                print_run(calls, "kivo-view --format %s --jobs %s" % (fmt, jobs), run, floor)
                runs.append(((fmt, jobs), run))
        changed = changed_copy_of(trace, calls)
        pairs = []
        for jobs in JOBS:
            command = [viewer, "diff"] + (["--jobs", jobs] if jobs != "default" else []) + [trace, changed]
            run = measured_median(repeats, command, env, statuses=(1,))
            print_run(calls, "kivo-view diff --jobs %s" % jobs, run, floor)
            pairs.append((jobs, run, dict(runs)[("text -V", jobs)]))
        print_goals(calls, runs, floor)
        print_diff_goals(calls, pairs)
        print()


if __name__ == "__main__":
    main()
