#!/usr/bin/env python3
"""The runner behind bench/large-trace: one table of wall time, peak memory and time to the first call."""
import os
import re
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# What shows that the first call has been written, in each format.
FIRST_CALL = {"json": b'"number": 1,', "html": b"\n[1,", "text": b"\n     1 "}


def measured(command, env=None, marker=None):
    """Runs command under /usr/bin/time -v with its output read from a pipe (as `| less` would): wall seconds,
    peak resident kilobytes, seconds until marker appeared on the output (None when it did not)."""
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
        if process.wait() != 0:
            sys.exit("failed: " + " ".join(command))
        text = report.read()
    wall = re.search(r"Elapsed \(wall clock\) time .*: (?:(\d+):)?(\d+):([\d.]+)", text)
    seconds = int(wall.group(1) or 0) * 3600 + int(wall.group(2)) * 60 + float(wall.group(3))
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", text).group(1))
    return seconds, rss, first


def trace_of(build, calls):
    path = os.path.join(build, "bench", "large-%d.json" % calls)
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run([sys.executable, os.path.join(TOP, "scripts", "make-large-trace.py"), "--calls", str(calls),
                        path + ".part"], check=True)
        os.rename(path + ".part", path)
    return path


def main():
    build = os.path.realpath(sys.argv[1])
    sizes = [int(n) for flag, n in zip(sys.argv[2::2], sys.argv[3::2]) if flag == "--calls"] or [100000, 1000000]
    viewer = os.path.join(build, "bin", "kivo-view")
    parser_bench = os.path.join(build, "bin", "parser_bench")
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.join(build, "bin", "qostdbu", "sample"), LC_ALL="C")
    print("%d cores (os.cpu_count); --jobs default = %d" % (os.cpu_count(), os.cpu_count()))
    row = "%-9s %-38s %9s %9s %9s %9s"
    print(row % ("calls", "run", "wall s", "peak MB", "first ms", "x yard"))
    for calls in sizes:
        trace = trace_of(build, calls)
        size = os.path.getsize(trace) / 1e6
        yard, yard_rss, _ = measured([sys.executable, "-c", "import json,sys; json.load(open(sys.argv[1]))", trace])
        print(row % (calls, "python3 json.load (%.0f MB file)" % size, "%.2f" % yard, "%.0f" % (yard_rss / 1024),
                     "", "1.00"))
        if os.path.exists(parser_bench):
            for mode in ("sax", "ondemand"):
                seconds, rss, _ = measured([parser_bench, mode, trace])
                print(row % (calls, "parser: %s" % ("nlohmann SAX" if mode == "sax" else "simdjson on-demand"),
                             "%.2f" % seconds, "%.0f" % (rss / 1024), "", "%.2f" % (seconds / yard)))
        seconds, rss, _ = measured([viewer, "--parse-only", trace], env)
        print(row % (calls, "kivo-view --parse-only", "%.2f" % seconds, "%.0f" % (rss / 1024), "",
                     "%.2f" % (seconds / yard)))
        for fmt in ("text", "json", "html"):
            for jobs in ("1", "default"):
                command = [viewer, "--format", fmt] + (["--jobs", jobs] if jobs != "default" else []) + [trace]
                seconds, rss, first = measured(command, env, FIRST_CALL[fmt])
                print(row % (calls, "kivo-view --format %s --jobs %s" % (fmt, jobs), "%.2f" % seconds,
                             "%.0f" % (rss / 1024), "%.0f" % (first * 1000) if first is not None else "-",
                             "%.2f" % (seconds / yard)))


if __name__ == "__main__":
    main()
