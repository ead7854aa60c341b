#!/usr/bin/env python3
"""The filters and the summary on the bundled sample session, checked as properties of the viewer's own
full output (the sample's contents may change; these relations may not).

usage: check-sample-filters.py [--emulator "CMD ARGS"] VIEWER SAMPLE
"""
import base64
import json
import re
import shlex
import struct
import subprocess
import sys
import zlib

ERROR_COLOR = 0x3030FF
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def page_calls(page):
    """The calls of a page: (number, colour, failing) each, from its blocks and columns."""
    def unpacked(kind, name=r"[0-9a-z]+"):
        return [zlib.decompress(base64.b64decode(data), 16 + zlib.MAX_WBITS)
                for data in re.findall(r'id="kivo-%s-%s">([^<]*)</script>' % (kind, name), page)]
    lines = [json.loads(line) for block in unpacked("calls") for line in block.decode("utf-8").splitlines()]
    steps = struct.unpack("<%dI" % (len(lines)), unpacked("column", "number")[0])
    numbers = [sum(steps[:i + 1]) for i in range(len(steps))]
    failing = list(unpacked("column", "error")[0])
    return [(n, line[0], f) for n, line, f in zip(numbers, lines, failing)]


def main():
    args = sys.argv[1:]
    prefix = []
    if args and args[0] == "--emulator":
        prefix = shlex.split(args[1])
        args = args[2:]
    viewer, sample = args

    def run(*options, status=0):
        result = subprocess.run(prefix + [viewer, *options, sample], capture_output=True, timeout=120)
        stderr = result.stderr.decode("utf-8", "replace").replace("\r", "")
        if result.returncode != status:
            sys.exit("%s: exit status %d, expected %d\n%s" % (" ".join(options), result.returncode, status, stderr))
        return result.stdout.decode("utf-8"), stderr

    def listed(*options):
        """The call list of the text output: (number, marked as failing) a call."""
        out, _ = run("--color", "never", *options)
        lines = out.splitlines()
        rows = [(int(m.group(1)), m.group(2) == "!") for m in
                (re.match(r" *(\d+) ([! ]) ", line) for line in lines) if m]
        check(len(rows) == len(lines), "%s: every line of the text is a call's line" % (options,))
        return rows

    everything = json.loads(run("--format", "json")[0])["calls"]
    rows = listed()
    numbers = [c["number"] for c in everything]
    failing = [n for n, marked in rows if marked]
    check([n for n, _ in rows] == numbers, "text and JSON list the same calls")
    check(failing, "the sample has failing calls")
    check(len(failing) < len(rows), "the sample has calls that succeed")
    by_number = {c["number"]: c for c in everything}
    check(all(by_number[n]["color"] == ERROR_COLOR for n in failing), "every failing call is red")
    check([c["number"] for c in everything if c["failed"] is True] == failing and
          all(c["failed"] is False for c in everything if c["number"] not in failing),
          "JSON says \"failed\": true of the calls that the list marks, false of the others")

    # --errors: exactly the marked calls, and the HTML page's data marks them too.
    check([n for n, _ in listed("--errors")] == failing, "--errors gives the marked calls")
    page, _ = run("--format", "html", "--errors")
    data = page_calls(page)
    check([n for n, _, _ in data] == failing, "the page of --errors holds the marked calls")
    check(all(color == ERROR_COLOR and flag == 1 for _, color, flag in data), "the page's calls are red")

    # --calls and --name keep the trace's numbers.
    last = numbers[-1]
    check([n for n, _ in listed("--calls", "5-9")] == [5, 6, 7, 8, 9], "--calls 5-9")
    check([n for n, _ in listed("--calls", "%d-" % (last - 2))] == [last - 2, last - 1, last], "--calls N-")
    check([n for n, _ in listed("--calls", "3", "--calls", "1")] == [1, 3], "two --calls, in trace order")
    name = everything[2]["name"]
    check([n for n, _ in listed("--name", name)] == [c["number"] for c in everything if name in c["name"]],
          "--name without a wildcard: any part of the name")
    check([n for n, _ in listed("--name", name[1:-1])] == [c["number"] for c in everything if name[1:-1] in c["name"]],
          "--name with a part of a name")
    prefix_name = name[:4]
    check([n for n, _ in listed("--name", prefix_name + "*")] ==
          [c["number"] for c in everything if c["name"].startswith(prefix_name)], "--name with a pattern")

    # --status and --find on what the first failing call shows.
    first = by_number[failing[0]]
    same_status = [c["number"] for c in everything if c.get("status") == first["status"]]
    check([n for n, _ in listed("--status", first["status"])] == same_status, "--status")
    if first.get("statusDescription"):
        found = [n for n, _ in listed("--find", first["statusDescription"])]
        check(failing[0] in found, "--find of a status description finds its call")
    found = [n for n, _ in listed("--find", first["description"])]
    check(found == [failing[0]], "--find of a whole description finds that call alone")

    # A filter that matches nothing: no calls, exit 0, one line on standard error.
    out, err = run("--format", "json", "--name", "no call has this name")
    check(json.loads(out) == {"calls": []}, "nothing matched: an empty list")
    check(len(err.splitlines()) == 1 and "matches" in err, "nothing matched: one line says so: " + err)

    # The summary counts what the list shows.
    summary = json.loads(run("--format", "json", "--summary")[0])["summary"]
    check(summary["calls"] == len(rows) and summary["failures"] == len(failing), "summary counts")
    order = list(dict.fromkeys(c["name"] for c in everything))
    check([f["name"] for f in summary["functions"]] == order, "functions in order of their first call")
    for f in summary["functions"]:
        calls = [c for c in everything if c["name"] == f["name"]]
        check(f["calls"] == len(calls), "calls of " + f["name"])
        check(f["failures"] == len([c for c in calls if c["number"] in failing]), "failures of " + f["name"])
    check(sum(s["count"] for s in summary["statuses"]) == len([c for c in everything if c.get("status")]),
          "every status counted once")
    errors_only = json.loads(run("--format", "json", "--summary", "--errors")[0])["summary"]
    check(errors_only["calls"] == errors_only["failures"] == len(failing), "filters apply before the summary")
    text, _ = run("--summary")
    check(text.startswith("Calls %d, failing %d\n" % (len(rows), len(failing))), "the text summary's first line")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
