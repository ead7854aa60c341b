#!/usr/bin/env python3
"""Checks bench/page_draw.py on the sample's page and a page of 2,000 calls: a row of draw times for each,
and each step of the second page timed, with the text box focused before its first search and without.

usage: check_page_draw.py VIEWER SAMPLE MAKE_LARGE_TRACE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def main():
    viewer, sample, make_large = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix="kivo-page-draw-")
    try:
        return check(viewer, sample, make_large, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check(viewer, sample, make_large, work):
    pages = []
    trace = os.path.join(work, "large-2000.json")
    subprocess.run([sys.executable, make_large, "--calls", "2000", trace], check=True)
    for name, source in (("sample.html", sample), ("large-2000.html", trace)):
        pages.append(os.path.join(work, name))
        with open(pages[-1], "wb") as out:
            subprocess.run([viewer, "--format", "html", source], stdout=out, check=True)
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_draw.py")
    run = subprocess.run([sys.executable, script, "--runs", "2"] + pages, capture_output=True, text=True, timeout=300)
    failures = []
    if run.returncode != 0:
        failures.append("page_draw.py failed: %s" % run.stderr.strip()[-2000:])
    rows = re.findall(r"^(\S+)\s+\d+\.\d\s+(\d+\.\d\d) (\d+\.\d\d)\s+(\d+\.\d\d)x$", run.stdout, re.M)
    if [r[0] for r in rows] != ["sample.html", "large-2000.html"] or rows[0][3] != "1.00":
        failures.append("the rows of draw times: %r" % run.stdout)
    # The steps with the first search typed at once, and with the text box focused before.
    for label in (r"ms", r"ms, focused \d+ ms before"):
        steps = re.search(r"^large-2000\.html, %s: (.*)$" % label, run.stdout, re.M)
        names = re.findall(r"([a-z-]+)=\d+", steps.group(1)) if steps else []
        if names != ["ready", "find", "find-again", "find-cleared", "name", "name-cleared", "open-all", "close-all",
                     "open-one"]:
            failures.append("the steps (%s): %r" % (label, run.stdout))
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
