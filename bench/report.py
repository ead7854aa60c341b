#!/usr/bin/env python3
"""The tables of bench/run: ratios of each benchmark to its baseline from Google Benchmark's JSON, or
instruction counts per iteration under callgrind."""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

# Each measured benchmark and the baseline it is held against.
PAIRS = [
    ("FormatScalar/21", "Baseline/21"),
    ("FormatScalar/23", "Baseline/23"),
    ("FormatScalar/41Short", "Baseline/41Short"),
    ("FormatScalar/41Long", "Baseline/41Long"),
    ("FormatScalar/41LongShortForm", "Baseline/41LongShortForm"),
    ("FormatScalar/99", "Baseline/99"),
    ("FormatScalar/100", "Baseline/100"),
    ("FormatScalar/101", "Baseline/101"),
    ("FormatScalar/103", "Baseline/103"),
    ("Lookup/Enum", "Baseline/LookupFloor"),
    ("PageLists/20Entries", "Baseline/PageLists"),
    ("DataList/10000", "Baseline/DataList"),
]
RATIO_GOAL = 1.3
# Per iteration, where neither may happen: heap allocations, and task-allocator blocks (an ASCII name, as
# the lookups here find, is copied without the conversion and its block).
NO_HEAP = {"FormatScalar/21", "FormatScalar/23", "FormatScalar/41Short", "FormatScalar/41Long",
           "FormatScalar/41LongShortForm", "FormatScalar/99", "FormatScalar/100", "FormatScalar/101",
           "FormatScalar/103", "Lookup/Enum"}
# Iterations under callgrind: enough that the loop dominates, few enough to stay quick.
CALLGRIND_ITERATIONS = {"DataList/10000": 5, "Baseline/DataList": 5}


def goals(name, allocs, blocks):
    notes = []
    if name in NO_HEAP and allocs != 0:
        notes.append("allocs should be 0")
    if name in NO_HEAP and blocks != 0:
        notes.append("taskblocks should be 0")
    return notes


def load(path):
    with open(path) as f:
        document = json.load(f)
    results = {}
    for run in document["benchmarks"]:
        aggregate = run.get("aggregate_name")
        if aggregate not in (None, "median"):
            continue
        name = run.get("run_name", run["name"])
        if run.get("error_occurred"):
            results[name] = {"error": run.get("error_message", "error")}
            continue
        results[name] = {"ns": run["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]],
                         "allocs": run.get("allocs", 0.0), "taskblocks": run.get("taskblocks", 0.0)}
    return results


def print_table(results, unit, key):
    header = "%-30s %14s %14s %7s %9s %10s  %s" % ("benchmark", unit, "baseline", "ratio", "allocs",
                                                  "taskblocks", "goals")
    print(header)
    print("-" * len(header))
    missed = 0
    for name, baseline in PAIRS:
        mine, base = results.get(name), results.get(baseline)
        if mine is None or base is None:
            continue
        if "error" in mine or "error" in base:
            print("%-30s %s" % (name, mine.get("error") or base.get("error")))
            missed += 1
            continue
        ratio = mine[key] / base[key] if base[key] else float("inf")
        notes = goals(name, mine["allocs"], mine["taskblocks"])
        if ratio > RATIO_GOAL:
            notes.insert(0, "ratio above %.1f" % RATIO_GOAL)
        missed += bool(notes)
        print("%-30s %14.1f %14.1f %7.2f %9.2f %10.2f  %s" % (
            name, mine[key], base[key], ratio, mine["allocs"], mine["taskblocks"], "; ".join(notes) or "met"))
    print("\n%d of %d comparisons miss a goal" % (missed, len(PAIRS)))


def callgrind_one(bench, out, name, extra):
    iterations = CALLGRIND_ITERATIONS.get(name, 2000)
    output = os.path.join(out, "callgrind.%s.out" % re.sub(r"[^A-Za-z0-9]+", "_", name))
    env = dict(os.environ, KIVO_BENCH_ITERATIONS=str(iterations))
    command = ["valgrind", "--tool=callgrind", "--collect-atstart=no", "--callgrind-out-file=" + output,
               bench, "--benchmark_filter=^%s(/iterations:[0-9]+)?$" % re.escape(name), "--benchmark_format=json"] + extra
    run = subprocess.run(command, env=env, capture_output=True, text=True)
    if run.returncode != 0:
        return name, {"error": "callgrind failed: " + run.stderr.strip().splitlines()[-1]}
    document = json.loads(run.stdout)
    counters = document["benchmarks"][0]
    total = None
    with open(output) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
    if total is None:
        return name, {"error": "no totals in " + output}
    return name, {"ir": total / iterations, "allocs": counters.get("allocs", 0.0),
                  "taskblocks": counters.get("taskblocks", 0.0)}


def callgrind(bench, out, extra):
    names = [n for pair in PAIRS for n in pair]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        results = dict(pool.map(lambda n: callgrind_one(bench, out, n, extra), names))
    print_table(results, "Ir/iteration", "ir")


def check(bench):
    """Runs the benchmarks briefly and fails when a formatting or a lookup of an ASCII name allocates, on the
    heap or in the task allocator."""
    run = subprocess.run([bench, "--benchmark_filter=^(FormatScalar|Lookup)/", "--benchmark_min_time=0.001",
                          "--benchmark_format=json"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("daq_bench failed:\n" + run.stderr)
    missed = 0
    checked = 0
    for result in json.loads(run.stdout)["benchmarks"]:
        name = result["name"]
        if name not in NO_HEAP:
            continue
        checked += 1
        if result.get("error_occurred"):
            print("%s: %s" % (name, result.get("error_message")))
            missed += 1
            continue
        notes = goals(name, result.get("allocs", 0.0), result.get("taskblocks", 0.0))
        print("%-30s allocs %.2f taskblocks %.2f  %s" % (name, result.get("allocs", 0.0),
                                                        result.get("taskblocks", 0.0), "; ".join(notes) or "met"))
        missed += bool(notes)
    if checked != len(NO_HEAP):
        sys.exit("only %d of the %d benchmarks ran" % (checked, len(NO_HEAP)))
    sys.exit(1 if missed else 0)


def main():
    if sys.argv[1] == "check":
        check(sys.argv[2])
    elif sys.argv[1] == "table":
        print_table(load(sys.argv[2]), "ns", "ns")
    elif sys.argv[1] == "callgrind":
        callgrind(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit("usage: report.py table JSON | callgrind BENCH OUTDIR [options] | check BENCH")


if __name__ == "__main__":
    main()
