#!/usr/bin/env python3
"""The viewer's HTML page in a real browser: headless Chromium loads a page with a fragment, runs its script,
and the test reads the document it leaves (--dump-dom) and the console log; for the text box of a long page,
which searches in workers, what a script added to the page logs, in real time.

usage: browser-test.py VIEWER SAMPLE ACQ_TRACE ACQ_ATTRIBUTES MAKE_LARGE_TRACE NAME_PATTERNS
NAME_PATTERNS is the table of name rule cases that the viewer's own filter is tested with too.
Chromium is $KIVO_CHROMIUM, else chromium or chromium-browser on PATH.
"""
import concurrent.futures
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

ERROR_RED = "rgb(255, 48, 48)"


def find_chromium():
    for candidate in (os.environ.get("KIVO_CHROMIUM"), "chromium", "chromium-browser"):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    sys.exit("browser-test: no Chromium found: install Debian's chromium or set KIVO_CHROMIUM")


class Rows(html.parser.HTMLParser):
    """The call rows of a page's list (div.call), with their classes, the colour of their line and their text,
    and a few other parts of the page by id."""

    def __init__(self):
        super().__init__()
        self.rows = []
        self.texts = {}      # id -> text, for the elements of interest
        self.hidden = set()  # ids of those with the hidden attribute
        self.stack = []      # (tag, row or None, id or None)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        row = None
        classes = (a.get("class") or "").split()
        if tag == "div" and "call" in classes and "data-number" in a:
            row = {"number": int(a["data-number"]), "classes": set(classes), "text": "", "color": None}
            self.rows.append(row)
        elif self.stack and self.stack[-1][1] is not None:
            row = self.stack[-1][1]
            if tag == "div" and "line" in classes:
                m = re.search(r"color:\s*([^;]+)", a.get("style") or "")
                row["color"] = m.group(1).strip() if m else None
        ident = a.get("id")
        if ident in ("summary", "count", "empty", "title", "test-results", "made-with"):
            self.texts[ident] = ""
            if "hidden" in a:
                self.hidden.add(ident)
        elif self.stack and self.stack[-1][2] is not None:
            ident = self.stack[-1][2]
        else:
            ident = None
        if tag not in ("input", "br", "meta", "img"):
            self.stack.append((tag, row, ident))

    def handle_endtag(self, tag):
        while self.stack:
            if self.stack.pop()[0] == tag:
                break

    def handle_data(self, data):
        if not self.stack:
            return
        _, row, ident = self.stack[-1]
        if row is not None:
            row["text"] += data
        if ident is not None:
            self.texts[ident] += data + " "


class Browser:
    def __init__(self, work):
        self.chromium = find_chromium()
        self.work = work

    def load(self, page, fragment="", timeout=120):
        """The document after the page's script has run, as (rows, texts, hidden ids, console lines)."""
        profile = tempfile.mkdtemp(dir=self.work)
        command = [self.chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0", "--window-size=1200,2000",
                   "--virtual-time-budget=5000", "--dump-dom", "file://" + page + fragment]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
        result = subprocess.run(command, capture_output=True, text=True, timeout=timeout)
        shutil.rmtree(profile, ignore_errors=True)
        if result.returncode != 0:
            raise RuntimeError("chromium exit status %d: %s" % (result.returncode, result.stderr[-2000:]))
        console = [line for line in result.stderr.splitlines() if ":CONSOLE" in line]
        parser = Rows()
        parser.feed(result.stdout)
        if 'data-ready="1"' not in result.stdout:
            console.append("the page's script did not run to its end")
        return parser.rows, parser.texts, parser.hidden, console

    def live(self, page, fragment="", timeout=120):
        """What a page's added script logs as "kivo-results JSON" once it is done, run in real time: the page's
        search workers do not hold the virtual clock that load() runs on. Gives (results or None, console lines)."""
        profile = tempfile.mkdtemp(dir=self.work)
        command = [self.chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + profile, "--enable-logging=stderr", "--v=0", "--window-size=1200,2000",
                   "file://" + page + fragment]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        timer = threading.Timer(timeout, process.kill)
        timer.start()
        results, console = None, []
        try:
            for line in process.stderr:
                m = re.search(r"kivo-results (.*)\", source:", line)
                if m:
                    results = json.loads(m.group(1))
                    break
                if ":CONSOLE" in line:
                    console.append(line.strip())
        finally:
            timer.cancel()
            process.kill()
            process.wait()
            shutil.rmtree(profile, ignore_errors=True)
        if results is None:
            console.append("no results within %d s" % timeout)
        return results, console


def main():
    viewer, sample, acq_trace, acq_attributes, make_large, name_patterns = sys.argv[1:7]
    work = tempfile.mkdtemp(prefix="kivo-browser-")
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    def page(name, *arguments):
        path = os.path.join(work, name)
        with open(path, "wb") as out:
            subprocess.run([viewer, "--format", "html", *arguments], stdout=out, check=True, timeout=300)
        return path

    def with_script(path, name, script):
        """A copy of the page with a script of the test's own run once the page is ready (keys, buttons)."""
        with open(path, encoding="utf-8") as f:
            text = f.read()
        copy = os.path.join(work, name)
        with open(copy, "w", encoding="utf-8") as f:
            f.write(text.replace("</body>", "<script>window.kivoPage.ready.then(function(){" + script +
                                 "});</script>\n</body>"))
        return copy

    def write_trace(name, call_names):
        """A trace of one call per name, each with an input record so that its line shows."""
        path = os.path.join(work, name)
        calls = [{"name": n, "input": {"params": [{"name": "session", "type": 1, "uint": 1582632960}]}}
                 for n in call_names]
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"calls": calls}, f)
        return path

    # The script that a test adds to a page: it runs its steps on the page's own controls and leaves what
    # it saw, as JSON, in <pre id="test-results">.
    def results_script(body):
        return ("(function(){var out={};" + body + "var pre=document.createElement('pre');pre.id='test-results';"
                "pre.textContent=JSON.stringify(out);document.body.appendChild(pre);})();")

    shown_rows = ("function rows(){return Array.prototype.map.call(document.querySelectorAll('#list .call'),"
                  "function(e){return Number(e.dataset.number);}).sort(function(a,b){return a-b;});}")

    try:
        acq = page("acq.html", "--attributes", acq_attributes, acq_trace)
        bundled = page("sample.html", sample)
        large_trace = os.path.join(work, "large.json")
        subprocess.run([sys.executable, make_large, "--calls", "2000", large_trace], check=True)
        large = page("large.html", large_trace)
        keys = with_script(acq, "acq-keys.html",
                           "['ArrowDown','ArrowDown','ArrowDown','ArrowDown','ArrowUp','Enter'].forEach(function(k){"
                           "document.dispatchEvent(new KeyboardEvent('keydown',{key:k,bubbles:true}));});")
        open_all = with_script(acq, "acq-open-all.html", "document.getElementById('open-all').click();")
        # The summary's links: a status, then a function, each narrows the list and the summary to it.
        def pick(table, text):
            return ("Array.prototype.filter.call(document.querySelectorAll('#%s a'),function(a){"
                    "return a.textContent===%s;})[0].click();" % (table, json.dumps(text)))
        summary_text = "function summary(){return document.getElementById('summary').textContent;}"
        links = with_script(acq, "acq-links.html", results_script(
            shown_rows + summary_text + pick("summary-statuses", "-1017") +
            "out.status={hash:location.hash,rows:rows(),summary:summary()};"
            "var box=document.getElementById('f-status');box.value='';box.dispatchEvent(new Event('input'));" +
            pick("summary-functions", "acqSetChannelProperty") +
            "out.name={hash:location.hash,rows:rows(),summary:summary()};"))
        # Pages made with filters, and the page of the summary alone, which has nothing to filter or open.
        filtered = page("acq-filtered.html", "--errors", "--attributes", acq_attributes, acq_trace)
        controls = ("out.controls=document.querySelectorAll('input,button').length;"
                    "out.links=document.querySelectorAll('#summary a').length;out.list=!!document.getElementById('list');"
                    "out.summary=document.getElementById('summary').textContent;")
        summary_only = with_script(page("acq-summary.html", "--summary", "--name", "Clock", "--attributes",
                                        acq_attributes, acq_trace), "acq-summary-only.html", results_script(controls))
        close_all = with_script(acq, "acq-close-all.html", "document.getElementById('open-all').click();"
                                "document.getElementById('close-all').click();")

        # The name rule's table of cases, through the page's name box: the same answers as --name gives.
        with open(name_patterns, encoding="utf-8") as f:
            cases = json.load(f)["cases"]
        names = sorted({name for _, name, _ in cases if name})
        patterns_page = page("patterns.html", write_trace("patterns.json", names))
        box = ("var box=document.getElementById('f-name');" + shown_rows +
               "function run(pattern){box.value=pattern;box.dispatchEvent(new Event('input'));return rows();}"
               "out.cases=%s.map(run);" % json.dumps([c[0] for c in cases]))
        patterns = with_script(patterns_page, "patterns-box.html", results_script(box))
        # Many stars on a long name that almost matches: a backtracking matcher would not finish.
        long_page = page("long-name.html", write_trace("long-name.json", ["a" * 20000]))
        # An '&' typed into the text box: written to the fragment escaped, read back whole.
        ampersand = with_script(acq, "acq-ampersand.html", results_script(
            shown_rows + "var find=document.getElementById('f-find');find.value='A&B';"
            "find.dispatchEvent(new Event('input'));out.hash=location.hash;find.value='';"
            "window.dispatchEvent(new HashChangeEvent('hashchange'));out.box=find.value;out.rows=rows();"))
        # A '<' and an '&' in the trace's file name reach the page's title as text, not as markup.
        marked_trace = os.path.join(work, "acq<b>&amp.json")
        shutil.copyfile(acq_trace, marked_trace)
        marked = page("marked.html", "--attributes", acq_attributes, marked_trace)
        with open(marked, encoding="utf-8") as f:
            marked_html = f.read()
        check("<title>acq&lt;b&gt;&amp;amp.json</title>" in marked_html, "marked: the title is not escaped")

        # 100,000 calls all open are taller than a browser lays out: the end of the list is still reached,
        # by scrolling to the bottom and by the keyboard.
        huge_trace = os.path.join(work, "huge.json")
        subprocess.run([sys.executable, make_large, "--calls", "100000", huge_trace], check=True)
        huge_page = page("huge.html", huge_trace)
        in_view = ("function inView(){return Array.prototype.filter.call(document.querySelectorAll('#list .call'),"
                   "function(e){var r=e.getBoundingClientRect();return r.bottom>0&&r.top<window.innerHeight;})"
                   ".map(function(e){return Number(e.dataset.number);});}")
        huge_scroll = with_script(huge_page, "huge-scroll.html", results_script(
            in_view + "document.getElementById('open-all').click();"
            "out.height=document.documentElement.scrollHeight;"
            "window.scrollTo(0,document.documentElement.scrollHeight);"
            # The browser's own scroll event may come after the test's timer: the page hears one at once.
            "window.dispatchEvent(new Event('scroll'));"
            "setTimeout(function(){kivoPage.settled().then(function(){out.shown=inView();"
            "out.open=document.querySelectorAll('#list .call.open').length;"
            "var pre=document.createElement('pre');pre.id='test-results';pre.textContent=JSON.stringify(out);"
            "document.body.appendChild(pre);});},500);return;"))
        huge_keys = with_script(huge_page, "huge-keys.html", results_script(
            in_view + "document.getElementById('open-all').click();"
            "document.dispatchEvent(new KeyboardEvent('keydown',{key:'ArrowUp',bubbles:true}));"
            "kivoPage.settled().then(function(){out.shown=inView();"
            "var pre=document.createElement('pre');pre.id='test-results';pre.textContent=JSON.stringify(out);"
            "document.body.appendChild(pre);});return;"))

        # The text box of a long page searches in workers made from the page: the same rows as the page's own
        # search, which it falls back to where a worker cannot be made or fails. Each case types its texts one
        # after the other without waiting (only the last one's rows count), then the rows, the count and which
        # searched are taken; first as the page is drawn.
        def searches(path, name, cases):
            script = ("(function(){var box=document.getElementById('f-find'),sort=document.getElementById('f-sort'),"
                      "errors=document.getElementById('f-errors'),out=[],cases=%s;"
                      "function rows(){return Array.prototype.map.call(document.querySelectorAll('#list .call'),"
                      "function(e){return Number(e.dataset.number);});}"
                      "function record(){out.push({rows:rows(),count:document.getElementById('count').textContent,"
                      "by:kivoPage.searchedBy()});}"
                      "function run(k){if(k===cases.length){console.log('kivo-results '+JSON.stringify(out));return;}"
                      "var c=cases[k];sort.value=c.sort||'';errors.checked=!!c.errors;"
                      "c.typed.forEach(function(t){box.value=t;box.dispatchEvent(new Event('input'));});"
                      "kivoPage.settled().then(function(){record();run(k+1);});}"
                      "kivoPage.ready.then(function(){record();run(0);});})();" % json.dumps(cases).replace("</", "<\\/"))
            with open(path, encoding="utf-8") as f:
                text = f.read().replace("</body>", "<script>" + script + "</script>\n</body>")
            # Where the browser makes no worker, and where the worker's script fails once it runs.
            fallbacks = {"": "",
                         "-no-workers": "window.Worker=function(){throw new Error('no workers here');};",
                         "-broken-workers": "(function(){var Made=window.Worker;window.Worker=function(){return new "
                                            "Made(URL.createObjectURL(new Blob(['throw new Error(\"broken\")'])));};})();"}
            copies = {}
            for suffix, before in fallbacks.items():
                copies[name + suffix] = os.path.join(work, name + suffix + ".html")
                with open(copies[name + suffix], "w", encoding="utf-8") as f:
                    f.write(text.replace("</head>", "<script>" + before + "</script>\n</head>", 1) if before else text)
            return copies

        # The small session's calls 2,000 times over: call n is the session's call (n - 1) % 9 + 1.
        with open(acq_trace, encoding="utf-8") as f:
            long_session = json.load(f)
        long_session["calls"] = long_session["calls"] * 2000
        long_trace = os.path.join(work, "acq-long.json")
        with open(long_trace, "w", encoding="utf-8") as f:
            json.dump(long_session, f)
        long_cases = [
            ({"typed": ["not allowed"]}, 4), ({"typed": ["Rising"]}, 5), ({"typed": ["rack:OK"]}, 6),
            ({"typed": ["</script>"]}, 8), ({"typed": ["A&B"]}, 8), ({"typed": ["%E0"]}, None),
            ({"typed": ["Rising"], "errors": True}, None),
            # Each text replaces the one before while the workers still read their blocks.
            ({"typed": ["R", "Ri", "rack:O", "rack:OK"]}, 6),
            # A typed U+0000 is searched for field by field, on the page's thread.
            ({"typed": ["Rising\u0000"]}, None),
        ]
        live_loads = {}
        live_loads.update((key, (copy, "")) for key, copy in
                          searches(page("acq-long.html", "--attributes", acq_attributes, long_trace), "acq-long",
                                   [case for case, _ in long_cases]).items())
        # The slow read two thirds of the way through a long page, whose buffer's text runs on from one line of
        # its listing to the next, found from the fragment; then the calls of the driver, the longest first.
        live_loads.update((key, (copy, "#find=(Mr....%2BPu")) for key, copy in
                          searches(huge_page, "huge-find", [{"typed": ["acq"], "sort": "duration"}]).items())

        # A call without records: its line shows the function's name.
        bare_trace = os.path.join(work, "bare.json")
        with open(bare_trace, "w", encoding="utf-8") as f:
            json.dump({"calls": [{"name": "acqCloseSession"}]}, f)
        bare = page("bare.html", bare_trace)

        # Calls timed out of order, one without a start and one without a duration, on no session start.
        timed_trace = os.path.join(work, "timed.json")
        with open(timed_trace, "w", encoding="utf-8") as f:
            json.dump({"calls": [{"name": "acqReadBytes", "start": 300, "duration": 5, "thread": 4127},
                                 {"name": "acqIsFinished", "start": 100},
                                 {"name": "acqReadSamples", "duration": 7},
                                 {"name": "acqEnd", "start": 200, "duration": 9, "process": 3316}]}, f)
        timed = page("timed.html", timed_trace)

        # A trace cut short by a fault after its first call: the page shows that call and says the trace stopped.
        cut_trace = os.path.join(work, "cut.json")
        with open(cut_trace, "w", encoding="utf-8") as f:
            f.write('{"calls": [{"name": "acqCloseSession"}, {"nmae": "acqOops"}]}')
        cut = os.path.join(work, "cut.html")
        with open(cut, "wb") as out:
            status = subprocess.run([viewer, "--format", "html", cut_trace], stdout=out, stderr=subprocess.DEVNULL,
                                    timeout=300).returncode
        check(status == 2, "cut: the viewer's status for a trace cut short is %d" % status)

        browser = Browser(work)
        try:
            long_result = browser.load(long_page, "#name=*a*a*a*a*a*a*a*a*a*b", timeout=60)
        except subprocess.TimeoutExpired:
            long_result = ([], {}, set(), [])
            failures.append("long-name: the page did not finish in 60 s")
        # A page damaged on its way, one block of calls no longer gzip: its calls say so where they are drawn,
        # and a search over the others ends and says how many it could not read.
        with open(large, encoding="utf-8") as f:
            text = f.read()
        damaged = os.path.join(work, "damaged.html")
        with open(damaged, "w", encoding="utf-8") as f:
            f.write(re.sub(r'(id="kivo-calls-5">)[^<]*', r"\g<1>AAAAAAAA", text))
        damaged_results = {}
        for key, fragment in (("damaged", ""), ("damaged-find", "#find=acq")):
            try:
                damaged_results[key] = browser.load(damaged, fragment, timeout=60)
            except subprocess.TimeoutExpired:
                damaged_results[key] = ([], {}, set(), ["the page did not finish in 60 s"])
        for key, (rows, texts, _, console) in damaged_results.items():
            unpacked = [line for line in console if "a block of calls cannot be unpacked" in line]
            check(unpacked and len(unpacked) == len(console), "%s: the console reports: %s" % (key, console))
            check("; 32 cannot be read from the page, which is damaged" in texts.get("count", ""),
                  "%s: count %r" % (key, texts.get("count")))
        # Block 5 holds calls 32 to 63 (the blocks before it hold 1, 2, 4, 8 and 16).
        rows = {row["number"]: row["text"] for row in damaged_results["damaged"][0]}
        check(all(n in rows and "cannot be read from the page" in rows[n] for n in range(32, 64)) and
              "cannot be read" not in rows.get(31, "cannot be read") and
              "cannot be read" not in rows.get(64, "cannot be read"),
              "damaged: rows 31-64 read %s" % [rows.get(n) for n in (31, 32, 63, 64)])
        found = damaged_results["damaged-find"][1].get("count", "")
        check(re.match(r"\d+ of 2000 calls shown", found) and int(found.split()[0]) <= 1968,
              "damaged-find: count %r" % found)

        loads = {
            "patterns": (patterns, ""),
            "ampersand": (ampersand, ""),
            "marked": (marked, ""),
            "bare": (bare, ""),
            "bare-find": (bare, "#find=CloseSession"),
            "cut": (cut, ""),
            "huge-scroll": (huge_scroll, ""),
            "huge-keys": (huge_keys, ""),
            "acq": (acq, ""),
            "errors": (acq, "#errors"),
            "name": (acq, "#name=acqGet*"),
            "name-part": (acq, "#name=Clock"),
            "find-status": (acq, "#find=not%20allowed"),
            "find-output": (acq, "#find=Rising"),
            "find-buffer": (acq, "#find=rack%3AOK"),
            "find-markup": (acq, "#find=%3C%2Fscript%3E"),
            "nothing": (acq, "#errors&find=Rising"),
            "status": (acq, "#status=-1017"),
            "status-warning": (acq, "#status=1003&name=acqRead"),
            "links": (links, ""),
            "filtered": (filtered, ""),
            "summary-only": (summary_only, ""),
            # A broken escape, as a link cut short leaves it: taken as written, the page still works.
            "broken-escape": (acq, "#errors&find=%E0"),
            "call": (acq, "#call=6"),
            "keys": (keys, ""),
            "open-all": (open_all, "#errors"),
            "close-all": (close_all, ""),
            "sample": (bundled, ""),
            "sample-errors": (bundled, "#errors"),
            "sample-duration": (bundled, "#sort=duration&call=19"),
            "timed-start": (timed, "#sort=start&call=1"),
            "timed-duration": (timed, "#sort=duration"),
            "timed-errors": (timed, "#sort=duration&find=Read"),
            "large": (large, ""),
            "large-call": (large, "#call=1500"),
            # The sort reads the columns of a long page alone.
            "huge-sort": (huge_page, "#sort=duration&call=66667"),
        }
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            futures = {key: pool.submit(browser.load, path, fragment) for key, (path, fragment) in loads.items()}
            live = {key: pool.submit(browser.live, path, fragment) for key, (path, fragment) in live_loads.items()}
            results = {key: future.result() for key, future in futures.items()}
            live = {key: future.result() for key, future in live.items()}

        results["long-name"] = long_result
        for key, (_, _, _, console) in results.items():
            check(not console, "%s: the console reports: %s" % (key, console))

        def numbers(key):
            return [row["number"] for row in results[key][0]]

        def short(numbers):
            return str(numbers) if len(numbers) < 12 else "%d rows, %s ... %s" % (len(numbers), numbers[:3], numbers[-3:])

        def opened(key):
            return [row["number"] for row in results[key][0] if "open" in row["classes"]]

        def test_results(key):
            try:
                return json.loads(results[key][1].get("test-results", "null"))
            except ValueError:
                return None

        # The name rule: each case of the table as the page's name box answers it.
        seen = test_results("patterns")
        check(seen is not None and len(seen["cases"]) == len(cases), "patterns: no results %r" % seen)
        if seen is not None:
            for (pattern, name, matches), rows in zip(cases, seen["cases"]):
                if not name:
                    continue  # no call of the trace has the empty name
                number = names.index(name) + 1
                check((number in rows) == matches, "patterns: %r against %r gives %s, expected %s" %
                      (pattern, name, number in rows, matches))
        check("0 of 1 calls shown" in results["long-name"][1].get("count", ""),
              "long-name: count %r" % results["long-name"][1].get("count"))
        seen = test_results("ampersand")
        check(seen == {"hash": "#find=A%26B", "box": "A&B", "rows": [8]}, "ampersand: %r" % seen)
        check(results["marked"][1].get("title", "").strip() == "acq<b>&amp.json",
              "marked: the title reads %r" % results["marked"][1].get("title"))

        for key, (_, console) in live.items():
            check(not console, "%s: the console reports: %s" % (key, console))

        def searched(key):
            return live[key][0] or []

        # The workers' rows are the page's own: the fallbacks give the same, and say that they searched.
        for name in ("acq-long", "huge-find"):
            by_workers = searched(name)
            for fallback in ("-no-workers", "-broken-workers"):
                alone = searched(name + fallback)
                check([(r["rows"], r["count"]) for r in alone] == [(r["rows"], r["count"]) for r in by_workers],
                      "%s%s: the rows differ from the workers' %r, %r" % (name, fallback, alone, by_workers))
                check([r["by"] for r in alone[1:]] == ["page"] * (len(alone) - 1),
                      "%s%s: searched by %r" % (name, fallback, [r["by"] for r in alone]))
        seen = searched("acq-long")
        check(len(seen) == len(long_cases) + 1 and [r["by"] for r in seen[1:-1]] == ["workers"] * (len(long_cases) - 1)
              and seen[-1]["by"] == "page", "acq-long: searched by %r" % [r["by"] for r in seen])
        for (case, call), record in zip(long_cases, seen[1:]):
            rows = record["rows"]
            if call is None:
                check(rows == [] and "0 of 18000 calls shown" in record["count"],
                      "acq-long: %r finds %s, %r" % (case, short(rows), record["count"]))
            else:
                check(rows[:3] == [call, call + 9, call + 18] and all(n % 9 == call % 9 for n in rows) and
                      "2000 of 18000 calls shown" in record["count"],
                      "acq-long: %r finds %s, %r" % (case, short(rows), record["count"]))
        seen = searched("huge-find")
        check(len(seen) == 2 and seen[0]["rows"] == [66667] and seen[0]["count"] == "1 of 100000 calls shown" and
              seen[0]["by"] == "workers", "huge-find: %r" % seen[:1])
        check(len(seen) == 2 and seen[1]["rows"][:1] == [66667] and 1 < len(seen[1]["rows"]) < 150 and
              seen[1]["by"] == "workers", "huge-find: the driver's calls by duration %r" % seen[1:])

        seen = test_results("huge-scroll")
        check(seen is not None and seen["height"] < 30000000 and 100000 in seen["shown"] and seen["open"] > 0,
              "huge-scroll: at the bottom of 100,000 open calls %r" % seen)
        seen = test_results("huge-keys")
        check(seen is not None and 100000 in seen["shown"], "huge-keys: the last call by the keyboard %r" % seen)
        rows = numbers("huge-sort")
        check(rows[:1] == [66667] and opened("huge-sort") == [66667] and 1 < len(rows) < 150,
              "huge-sort: rows %s, open %s" % (short(rows), opened("huge-sort")))
        sort_row = [row["text"] for row in results["huge-sort"][0] if row["number"] == 66667]
        check(sort_row and "Duration1.250 s" in sort_row[0] and "|Pu.....Sx....1V{|" in sort_row[0],
              "huge-sort: the pages of the slow read %r" % sort_row)
        check([row["text"] for row in results["bare"][0]] == ["1acqCloseSession"],
              "bare: the line of a call without records reads %r" % [row["text"] for row in results["bare"][0]])
        check(numbers("bare-find") == [1], "bare-find: the text box finds the name that the line shows: %s"
              % numbers("bare-find"))
        cut_summary = " ".join(results["cut"][1].get("summary", "").split())
        check(numbers("cut") == [1] and
              "1 calls, 0 failing (the trace stopped at a fault after these calls: the rest was not read)" in cut_summary,
              "cut: rows %s, summary %r" % (numbers("cut"), cut_summary))

        # The whole small session, its summary and its colours.
        rows, texts, hidden, _ = results["acq"]
        check(numbers("acq") == list(range(1, 10)), "acq: rows %s" % numbers("acq"))
        check("9 of 9 calls shown" in texts.get("count", ""), "acq: count %r" % texts.get("count"))
        summary = " ".join(texts.get("summary", "").split())
        check("9 calls, 2 failing" in summary, "acq: summary %r" % summary)
        check("2 0 acqSetChannelProperty" in summary, "acq: functions in the summary %r" % summary)
        check("1 -1017 The value is not allowed for this property." in summary, "acq: statuses %r" % summary)
        for row in rows:
            failing = row["number"] in (4, 7)
            check(("error" in row["classes"]) == failing, "acq: call %d's class" % row["number"])
            check((row["color"] == ERROR_RED) == failing, "acq: call %d's colour %s" % (row["number"], row["color"]))
            check(row["text"].startswith("%d!" % row["number"] if failing else str(row["number"])),
                  "acq: call %d's line %r" % (row["number"], row["text"]))
        check(opened("acq") == [], "acq: no call open")

        # The filters that a fragment sets.
        for key, expected in (("errors", [4, 7]), ("name", [3, 5]), ("name-part", [4, 5]), ("find-status", [4]),
                              ("find-output", [5]), ("find-buffer", [6]), ("find-markup", [8]), ("nothing", [])):
            check(numbers(key) == expected, "%s: rows %s, expected %s" % (key, numbers(key), expected))
        check(numbers("status") == [4] and numbers("status-warning") == [6],
              "status: rows %s and %s" % (numbers("status"), numbers("status-warning")))

        # The summary follows the filter: of the calls shown, out of the trace's.
        summary = " ".join(results["errors"][1].get("summary", "").split())
        check("2 of 9 calls, 2 failing" in summary and "acqSetClockProperty" in summary and
              "acqOpenSession" not in summary and "1 -1001" in summary and " 0 " not in summary,
              "errors: the summary of the calls shown %r" % summary)
        seen = test_results("links") or {}
        status, name = seen.get("status", {}), seen.get("name", {})
        check(status.get("hash") == "#status=-1017" and status.get("rows") == [4] and
              "1 of 9 calls, 1 failing" in status.get("summary", ""), "links: the status's link %r" % status)
        check(name.get("hash") == "#name=acqSetChannelProperty" and name.get("rows") == [2, 8] and
              "2 of 9 calls, 0 failing" in name.get("summary", ""), "links: the function's link %r" % name)
        made_with = " ".join(results["filtered"][1].get("made-with", "").split())
        summary = " ".join(results["filtered"][1].get("summary", "").split())
        check(made_with == "Made from the 9 calls of the trace with the filters --errors" and
              "2 of 9 calls, 2 failing" in summary and numbers("filtered") == [4, 7],
              "filtered: %r, summary %r, rows %s" % (made_with, summary, numbers("filtered")))
        check("made-with" in results["acq"][2], "acq: a page without filters says none")
        seen = test_results("summary-only") or {}
        check(seen.get("controls") == 0 and seen.get("links") == 0 and seen.get("list") is False and
              "2 of 9 calls, 1 failing" in seen.get("summary", ""),
              "summary-only: no controls that do nothing %r" % seen)

        check("probe </script> <!-- A&B" in results["find-markup"][0][0]["text"] if results["find-markup"][0] else
              False, "find-markup: the text shown as it is")
        check("empty" not in results["nothing"][2], "nothing: says that no call matches")
        check("empty" in results["acq"][2], "acq: no 'no call matches'")
        check("0 of 9 calls shown" in results["nothing"][1].get("count", ""), "nothing: count")
        check("0 of 9 calls shown" in results["broken-escape"][1].get("count", ""),
              "broken-escape: count %r" % results["broken-escape"][1].get("count"))

        # A call opened by the fragment: its pages, the buffer as the listing gives it.
        check(opened("call") == [6], "call: open %s" % opened("call"))
        call6 = [row for row in results["call"][0] if row["number"] == 6]
        text = call6[0]["text"] if call6 else ""
        for part in ("acqReadBytes: ", "C:/QoKivo/PropPagesDaq.vxb/Daq_Buffer.vi", "Input", "count", "Status",
                     "1003", "Fewer samples were read than requested.", "Buffers",
                     "00000000:  72 61 63 6B 3A 4F 4B"):
            check(part in text, "call: the pages of call 6 lack %r" % part)
        check("current" in call6[0]["classes"] if call6 else False, "call: call 6 is the current one")

        # Keys: down four times, up once, Enter opens the third call.
        current = [row["number"] for row in results["keys"][0] if "current" in row["classes"]]
        check(current == [3] and opened("keys") == [3], "keys: current %s, open %s" % (current, opened("keys")))

        check(opened("open-all") == [4, 7], "open-all: open %s" % opened("open-all"))
        check(opened("close-all") == [], "close-all: open %s" % opened("close-all"))

        # The bundled sample: the failing calls are the red ones, and the summary counts them.
        rows, texts, _, _ = results["sample"]
        summary = " ".join(texts.get("summary", "").split())
        m = re.search(r"(\d+) calls, (\d+) failing", summary)
        check(m is not None, "sample: summary %r" % summary)
        if m:
            total, failing = int(m.group(1)), int(m.group(2))
            check(numbers("sample") == list(range(1, total + 1)), "sample: rows %s" % short(numbers("sample")))
            red = [row["number"] for row in rows if row["color"] == ERROR_RED]
            marked = [row["number"] for row in rows if "error" in row["classes"]]
            check(red == marked and len(marked) == failing > 0, "sample: red %s, failing %s" % (red, marked))
            check(numbers("sample-errors") == marked, "sample-errors: rows %s" % numbers("sample-errors"))
            check("%d of %d calls shown" % (failing, total) in results["sample-errors"][1].get("count", ""),
                  "sample-errors: count")

        # Start and duration: the list's columns and sort orders, the general page, the summary's times.
        check(numbers("sample-duration")[:4] == [20, 1, 27, 19],
              "sample-duration: rows %s" % short(numbers("sample-duration")))
        row20 = [row["text"] for row in results["sample-duration"][0] if row["number"] == 20]
        check(row20 and row20[0].startswith("200.0308531.500 st4127acqReadSamples(") if row20 else False,
              "sample-duration: the line of call 20 reads %r" % row20)
        row19 = [row["text"] for row in results["sample-duration"][0] if row["number"] == 19]
        for part in ("GeneralStart2026-05-06T14:02:11.231073ZEnd2026-05-06T14:02:11.235323Z"
                     "Duration4.250 msProcess3316Thread4127Input",):
            check(row19 and part in row19[0], "sample-duration: the pages of call 19 lack %r: %r" % (part, row19))
        summary = " ".join(results["sample-duration"][1].get("summary", "").split())
        for part in ("27 calls, 3 failing, time 1.534 s",
                     "% time total average maximum calls failed function 97.77 1.500 s 1.500 s 1.500 s 1 0 acqReadSamples",
                     "Threads % time total average maximum calls failed thread 98.07 1.504 s 300.984 ms 1.500 s 5 0 4127"):
            check(part in summary, "sample-duration: the summary lacks %r: %r" % (part, summary))
        # Filtered, the summary counts the calls shown, with their times, in the same order as the viewer's.
        summary = " ".join(results["sample-errors"][1].get("summary", "").split())
        for part in ("3 of 27 calls, 3 failing, time 2.181 ms",
                     "% time total average maximum calls failed function 55.48 1.210 ms 1.210 ms 1.210 ms 1 1 acqEnd "
                     "43.10 940 us 940 us 940 us 1 1 acqBegin",
                     "Threads % time total average maximum calls failed thread 100.00 2.181 ms 727 us 1.210 ms 3 3 4121"):
            check(part in summary, "sample-errors: the summary lacks %r: %r" % (part, summary))
        check(numbers("timed-start") == [2, 4, 1, 3], "timed-start: rows %s" % numbers("timed-start"))
        check(numbers("timed-duration") == [4, 3, 1, 2], "timed-duration: rows %s" % numbers("timed-duration"))
        check(numbers("timed-errors") == [3, 1], "timed-errors: rows %s" % numbers("timed-errors"))
        row1 = [row["text"] for row in results["timed-start"][0] if row["number"] == 1]
        check(row1 and "GeneralStart+0.000300 sEnd+0.000305 sDuration5 usThread4127" in row1[0],
              "timed-start: the pages of call 1 read %r" % row1)
        row2 = [row["text"] for row in results["timed-start"][0] if row["number"] == 2]
        check(row2 == ["20.000100acqIsFinished"], "timed-start: the line of call 2 reads %r" % row2)

        # A long session: only the rows in view are in the document.
        rows = numbers("large")
        check("2000 of 2000 calls shown" in results["large"][1].get("count", ""), "large: count")
        check(0 < len(rows) < 150 and rows == list(range(1, len(rows) + 1)), "large: rows %s" % short(rows))
        rows = numbers("large-call")
        check(1500 in rows and opened("large-call") == [1500] and len(rows) < 150,
              "large-call: rows %s, open %s" % (short(rows), opened("large-call")))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("%d page loads checked" % (len(loads) + len(live_loads)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
