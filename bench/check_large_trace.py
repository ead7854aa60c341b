#!/usr/bin/env python3
"""Checks bench/large-trace's runner: on a small trace its table has the floor and every run of the viewer, and
its goals have one row per run with each figure beside its goal; and the verdicts of figures made up here.

usage: check_large_trace.py BUILD   (a native build holding kivo-view and dom_parse_floor)
"""
import contextlib
import io
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import large_trace  # noqa: E402

RUNS = ["kivo-view --format %s --jobs %s" % (fmt, jobs) for fmt in large_trace.FORMATS for jobs in large_trace.JOBS]
NUMBER = r"\d+\.\d\d"
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def check_table(build):
    run = subprocess.run([sys.executable, large_trace.__file__, build, "--calls", "2000", "--runs", "3"],
                         capture_output=True, text=True)
    expect(run.returncode == 0, "large_trace.py failed: %s" % run.stderr.strip())
    lines = run.stdout.splitlines()

    def line_of(pattern):
        found = [line for line in lines if re.match(pattern, line)]
        expect(len(found) == 1, "one line matching %r, found %d" % (pattern, len(found)))
        return found[0] if found else ""

    line_of(r"calls +run +wall s +cpu s +peak MB +first ms +wall/floor +cpu/floor$")
    line_of(r"2000 +floor: simdjson DOM \(\d+ MB file\) +%s +%s +\d+ +(%s|-) +(%s|-)$" % (NUMBER, NUMBER, NUMBER,
                                                                                       NUMBER))
    line_of(r"2000 +kivo-view --parse-only +%s +%s +\d+ " % (NUMBER, NUMBER))
    for name in RUNS:
        line_of(r"2000 +%s +%s +%s +\d+ +\d+ " % (re.escape(name), NUMBER, NUMBER))
    line_of(r"goals at 2000 calls")
    line_of(r"run +cpu +wall +peak +first call$")
    time_goal = r"(%sx|-) <= %sx (pass|fail|n/a)"
    for name in RUNS:
        wall_goal = "3" if name.endswith("--jobs 1") else r"0\.7"
        first = r"\d+ ms <= 100 (pass|fail)"
        line_of(r"%s +%s +%s +\d+ MB <= 64 (pass|fail) +%s$" % (re.escape(name), time_goal % (NUMBER, "4"),
                                                             time_goal % (NUMBER, wall_goal), first))
    # kivo-view diff of the trace and its changed copy, beside viewing the trace with its pages, the same jobs.
    line_of(r"kivo-view diff at 2000 calls")
    for jobs in large_trace.JOBS:
        line_of(r"2000 +kivo-view diff --jobs %s +%s +%s +\d+ " % (jobs, NUMBER, NUMBER))
        line_of(r"kivo-view diff --jobs %s +%s +\d+ MB <= 256 (pass|fail)$" % (jobs, time_goal % (NUMBER, "2.5")))


def check_medians():
    """Each figure of a command run several times is the median of that figure, a missing first call missing."""
    runs = [large_trace.Run(3.0, 9.0, 30 * 1024, 0.05), large_trace.Run(1.0, 7.0, 10 * 1024, 0.01),
            large_trace.Run(2.0, 8.0, 20 * 1024, 0.03)]
    median = large_trace.median_of(runs)
    expect((median.wall, median.cpu, median.peak_mb, median.first) == (2.0, 8.0, 20, 0.03),
           "the medians of three runs, not %r" % vars(median))
    even = large_trace.median_of(runs[:2] + [large_trace.Run(5.0, 6.0, 40 * 1024, None)] + runs[2:])
    expect((even.wall, even.cpu, even.first) == (2.5, 7.5, None), "the medians of four runs, not %r" % vars(even))


def check_verdicts():
    floor = large_trace.Run(2.0, 1.0, 900 * 1024, None)
    within = large_trace.Run(1.4, 4.0, 64 * 1024, 0.1)
    beyond = large_trace.Run(1.5, 4.1, 65 * 1024, 0.101)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        large_trace.print_goals(7, [(("json", "default"), within), (("json", "1"), beyond),
                                    (("html", "1"), within), (("text", "default"), beyond)], floor)
    rows = out.getvalue().splitlines()
    expected = [
        "kivo-view --format json --jobs default    4.00x <= 4x pass     0.70x <= 0.7x pass   64 MB <= 64 pass   "
        "100 ms <= 100 pass",
        "kivo-view --format json --jobs 1          4.10x <= 4x fail     0.75x <= 3x pass     65 MB <= 64 fail   "
        "101 ms <= 100 fail",
        "kivo-view --format html --jobs 1          4.00x <= 4x pass     0.70x <= 3x pass     64 MB <= 64 pass   "
        "100 ms <= 100 pass",
        "kivo-view --format text --jobs default    4.10x <= 4x fail     0.75x <= 0.7x fail   65 MB <= 64 fail   "
        "101 ms <= 100 fail",
    ]
    for row in expected:
        expect(row in rows, "a goal row %r in:\n%s" % (row, out.getvalue()))


def main():
    check_table(os.path.realpath(sys.argv[1]))
    check_medians()
    check_verdicts()
    for failure in failures:
        print("failed: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
