#!/usr/bin/env python3
"""kivo-view diff's page in headless Chromium: the bundled sample beside a copy changed in three places, the two
runs in two columns, and the viewer's filters (name, text, errors only) from the address's fragment.

usage: diff-page-test.py KIVO_VIEW GOOD BAD
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from html.parser import HTMLParser


def find_chromium():
    for candidate in (os.environ.get("KIVO_CHROMIUM"), "chromium", "chromium-browser"):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    sys.exit("diff-page-test: no Chromium found: install Debian's chromium or set KIVO_CHROMIUM")


class Rows(HTMLParser):
    """The table's rows: class, hidden, and the text of each cell."""

    def __init__(self):
        super().__init__()
        self.rows = []
        self.cell = None
        self.count = None
        self.in_count = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "tr" and self.in_body:
            self.rows.append({"class": attrs.get("class", ""), "hidden": "hidden" in attrs, "cells": []})
        elif tag == "td" and self.rows:
            self.rows[-1]["cells"].append("")
        elif tag == "tbody":
            self.in_body = True
        elif tag == "span" and attrs.get("id") == "count":
            self.in_count = True

    def handle_endtag(self, tag):
        if tag == "tbody":
            self.in_body = False
        if tag == "span":
            self.in_count = False

    def handle_data(self, data):
        if self.in_count:
            self.count = data
        elif self.in_body and self.rows and self.rows[-1]["cells"]:
            self.rows[-1]["cells"][-1] += data

    in_body = False


def load(chromium, page, fragment, work):
    profile = tempfile.mkdtemp(dir=work)
    command = [chromium, "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--user-data-dir=" + profile, "--virtual-time-budget=3000", "--dump-dom", "file://" + page + fragment]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
    result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        sys.exit("chromium exit status %d: %s" % (result.returncode, result.stderr[-2000:]))
    parser = Rows()
    parser.feed(result.stdout)
    return parser


def main():
    viewer, good, bad = sys.argv[1:4]
    work = tempfile.mkdtemp()
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    try:
        page = os.path.join(work, "pair.html")
        with open(page, "wb") as out:
            status = subprocess.run([viewer, "diff", "--format", "html", good, bad], stdout=out).returncode
        expect(status == 1, "exit status %d, expected 1 (the runs differ)" % status)
        chromium = find_chromium()

        doc = load(chromium, page, "", work)
        calls = [r for r in doc.rows if r["class"] != "hunk"]
        heads = [r for r in doc.rows if r["class"] == "hunk"]
        expect(doc.count == "17 of 17 rows shown", "count %r" % doc.count)
        expect([h["cells"][0] for h in heads] == ["good 4-10, bad 4-10", "good 14-23, bad 14-22"],
               "hunk titles %r" % [h["cells"] for h in heads])
        # Each row: good number, good call, bad number, bad call.
        removed = [r for r in calls if r["class"] == "good-only"]
        expect(len(removed) == 1 and removed[0]["cells"][0] == "17" and "acqIsFinished" in removed[0]["cells"][1]
               and removed[0]["cells"][2:] == ["", ""], "the call only in the good run: %r" % removed)
        changed = [r for r in calls if r["class"] == "changed"]
        expect([(r["cells"][0], r["cells"][2]) for r in changed] == [("7", "7"), ("20", "19")],
               "the calls that differ: %r" % [r["cells"] for r in changed])
        if len(changed) == 2:
            expect("Input Attribute Value: 500" in changed[0]["cells"][1] and
                   "Input Attribute Value: 250" in changed[0]["cells"][3], "marked entry %r" % changed[0]["cells"])
            expect("Status: 1003" in changed[1]["cells"][1] and "Status: 0" in changed[1]["cells"][3],
                   "marked status %r" % changed[1]["cells"])
        same = [r for r in calls if r["class"] == "same"]
        expect(all("0x5E551000" in r["cells"][1] and "0x5E552100" in r["cells"][3] for r in same),
               "each run's own handles on its side")

        for fragment, count, numbers in (("#name=acqReadSamples", "1 of 17 rows shown", ["20"]),
                                         ("#name=acqSet*", "6 of 17 rows shown", ["5", "6", "7", "9", "14", "16"]),
                                         ("#errors", "2 of 17 rows shown", ["15", "16"]),
                                         ("#find=250", "1 of 17 rows shown", ["7"]),
                                         ("#errors&name=acqBegin", "1 of 17 rows shown", ["15"])):
            doc = load(chromium, page, fragment, work)
            shown = [r["cells"][0] for r in doc.rows if r["class"] != "hunk" and not r["hidden"]]
            expect(doc.count == count, "%s: count %r" % (fragment, doc.count))
            expect(shown == numbers, "%s: rows shown %r" % (fragment, shown))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
