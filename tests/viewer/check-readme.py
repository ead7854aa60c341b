#!/usr/bin/env python3
"""The viewer's README and the viewer agree: the options of its usage block are those that --help lists, with
the same short forms, and what it says --find and --ignore-case find in its trace they find. (Its examples
of the output are run by tests/readme/check-examples.py.)

usage: check-readme.py [--emulator "CMD ARGS"] VIEWER README
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def blocks(readme):
    """The README's fenced blocks: (the line before the block, the block's text)."""
    found = []
    lines = readme.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].startswith("```"):
            j = i + 1
            while not lines[j].startswith("```"):
                j += 1
            found.append((lines[i - 1] if i > 0 else "", lines[i], "\n".join(lines[i + 1:j]) + "\n"))
            i = j
        i += 1
    return found


def options_of_usage(block):
    """{long: short or None} of the usage block's `[-x|--long ...]` and `--long` forms."""
    found = {}
    for short, long in re.findall(r"(?:(?<![\w-])(-\w)\|)?(--[\w-]+)", block):
        found[long] = short or found.get(long)
    return found


def options_of_help(text):
    """{long: short or None} of the lines of --help that name an option."""
    found = {}
    for line in text.split("\n"):
        m = re.match(r"  (?:(-\w),)?(--[\w-]+)", line)
        if m:
            found[m.group(2)] = m.group(1)
    return found


def main():
    args = sys.argv[1:]
    prefix = []
    if args and args[0] == "--emulator":
        prefix = shlex.split(args[1])
        args = args[2:]
    viewer, readme_path = args
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    fenced = blocks(readme)

    def run(*options, status=0):
        result = subprocess.run(prefix + [viewer, *options], capture_output=True, timeout=120)
        check(result.returncode == status, "%s: exit status %d, expected %d (%r)" %
              (" ".join(options), result.returncode, status, result.stderr[-300:]))
        return result.stdout.decode("utf-8").replace("\r\n", "\n")

    # The usage block and --help: the same options, each with the same short form.
    usage = [text for _, _, text in fenced if text.startswith("kivo-view [")]
    check(len(usage) == 1, "one usage block in the README")
    help_text = run("--help")
    in_readme = options_of_usage(usage[0] if usage else "")
    in_help = options_of_help(help_text)
    check(in_readme == in_help, "the README's usage block %r and --help %r name other options or short forms" %
          (sorted(in_readme.items(), key=str), sorted(in_help.items(), key=str)))
    check("1 to 1024" in help_text and "1 to 1024" in readme, "--help and the README give the range of --jobs")
    check(re.search(r"^  -h,--help ", help_text, re.M), "-h beside --help")

    with tempfile.TemporaryDirectory() as work:
        # The trace of "The trace format", and the text example that shows it.
        traces_shown = [text for before, fence, text in fenced if fence == "```json" and '"calls"' in text]
        check(len(traces_shown) == 1, "one trace in the README")
        trace = os.path.join(work, "write-bytes.json")
        with open(trace, "w", encoding="utf-8") as f:
            f.write(traces_shown[0] if traces_shown else "")
        # What the README says --find and --ignore-case find in it.
        line = "     1 ! acqWriteBytes("
        check(run("--color", "never", "--find", "RAMP 10.", trace).startswith(line), "--find \"RAMP 10.\"")
        check(run("--color", "never", "-i", "--find", "ramp 10.", trace).startswith(line), "-i --find \"ramp 10.\"")

    for failure in failures:
        print("FAILED: " + failure)
    if failures:
        sys.exit(1)
    print("the README's options and its claims of --find agree with the viewer")


if __name__ == "__main__":
    main()
