#!/usr/bin/env python3
"""The viewer's page in headless Chromium, side by side with the sample's: how long Chromium takes to load a
page, run its script and give back the document (--dump-dom, the browser test's command), a few runs each
in turn; then, on the page's own clock in real time, how long its text box, name box, Open all and opening a
call take, once with the first search typed as soon as the page is drawn and once with the text box focused
before it.

usage: page_draw.py [--runs N] PAGE...   (the first page is the one the others are measured against)
Chromium is $KIVO_CHROMIUM, else chromium on PATH.
"""
import argparse
import os
import re
import shutil
import subprocess
import tempfile
import time

CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--window-size=1200,2000"]

# Steps on the page once it is ready, each timed until the blocks it asked for are there; the text is that of
# the slow read of scripts/make-large-trace.py, two thirds of the way through. The first search is typed at
# once; in a second run of the page the text box is focused FOCUS_MS before, as a person clicks and then types.
STEPS = r"""
(function(){
var page = window.kivoPage || {ready: Promise.resolve(), settled: function () { return Promise.resolve(); }};
var out = [], started;
function type(id, v) { var b = document.getElementById(id); b.value = v; b.dispatchEvent(new Event('input')); }
function step(name, act) {
  return function () {
    started = performance.now();
    act();
    return page.settled().then(function () { out.push(name + '=' + Math.round(performance.now() - started)); });
  };
}
page.ready.then(function () { out.push('ready=' + Math.round(performance.now())); })
  .then(function () {
    if (!FOCUS) return;
    document.getElementById('f-find').focus();
    return new Promise(function (resolve) { setTimeout(resolve, FOCUS); });
  })
  .then(step('find', function () { type('f-find', '(Mr....+Pu'); }))
  .then(step('find-again', function () { type('f-find', '(Mr....+P'); }))
  .then(step('find-cleared', function () { type('f-find', ''); }))
  .then(step('name', function () { type('f-name', 'acqRead*'); }))
  .then(step('name-cleared', function () { type('f-name', ''); }))
  .then(step('open-all', function () { document.getElementById('open-all').click(); }))
  .then(step('close-all', function () { document.getElementById('close-all').click(); }))
  .then(step('open-one', function () { document.querySelectorAll('#list .call .line')[3].click(); }))
  .then(function () { console.log('kivo-steps ' + out.join(' ')); });
})();"""

# How long before the first search the text box is focused, by default: the workers of a long page start
# their reading then. A person who clicks into the box and types a word takes longer (--focus-ms 700).
FOCUS_MS = 300


def chromium():
    found = shutil.which(os.environ.get("KIVO_CHROMIUM") or "chromium")
    if not found:
        raise SystemExit("page_draw.py: no Chromium: install Debian's chromium or set KIVO_CHROMIUM")
    command = [found] + CHROMIUM_FLAGS
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    return command


def draw_seconds(page):
    profile = tempfile.mkdtemp()
    try:
        start = time.monotonic()
        subprocess.run(chromium() + ["--user-data-dir=" + profile, "--virtual-time-budget=5000", "--dump-dom",
                                     "file://" + os.path.abspath(page)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=600)
        return time.monotonic() - start
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def steps(page, focus=0):
    """The steps' times in milliseconds, from the console of a copy of the page without virtual time."""
    work = tempfile.mkdtemp()
    try:
        with open(page, encoding="utf-8") as f:
            text = f.read()
        copy = os.path.join(work, "steps.html")
        with open(copy, "w", encoding="utf-8") as f:
            f.write(text.replace("</body>", "<script>var FOCUS = %d;" % focus + STEPS + "</script>\n</body>"))
        process = subprocess.Popen(chromium() + ["--user-data-dir=" + os.path.join(work, "profile"),
                                                 "--enable-logging=stderr", "--v=0", "file://" + copy],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            for line in process.stderr:
                m = re.search(r"kivo-steps ([^\"]*)", line)
                if m:
                    return m.group(1)
            return "(no result)"
        finally:
            process.kill()
            process.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=4)
    parser.add_argument("--focus-ms", type=int, default=FOCUS_MS,
                        help="the text box focused so long before the first search (default %d)" % FOCUS_MS)
    parser.add_argument("pages", nargs="+")
    args = parser.parse_args()
    times = {page: [] for page in args.pages}
    for _ in range(args.runs):
        for page in args.pages:
            times[page].append(draw_seconds(page))
    base = min(times[args.pages[0]])
    print("%-28s %9s  %-28s %s" % ("page", "MB", "draw s, each run", "fastest / the first page's"))
    for page in args.pages:
        print("%-28s %9.1f  %-28s %.2fx" % (os.path.basename(page), os.path.getsize(page) / 1e6,
                                             " ".join("%.2f" % t for t in times[page]), min(times[page]) / base))
    for page in args.pages[1:]:
        print("%s, ms: %s" % (os.path.basename(page), steps(page)))
        print("%s, ms, focused %d ms before: %s" % (os.path.basename(page), args.focus_ms, steps(page, args.focus_ms)))


if __name__ == "__main__":
    main()
