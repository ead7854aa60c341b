#!/usr/bin/env python3
"""Runs the examples of the Markdown files against the real viewer and fails on any difference.

An example is a fenced block whose lines start with "$ ": each such line is a shell command, and the lines
after it, up to the next command or the end of the block, are what it shows (standard output, then
standard error, as a terminal shows them when they do not interleave). A last shown line "..." stands for
the rest of the output, which is not compared. A fenced block right after a line that ends in
"`NAME`:" is a file of that name, for the commands after it in the same document.

The commands run in a folder of their own, which holds a copy of every file of the --files folders; on
the PATH, "kivo-view" is the viewer under test (through the emulator in a cross build).

usage: check-examples.py [--emulator "CMD ARGS"] --viewer PROGRAM --files DIR [--files DIR]... FILE.md...
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(```+|~~~+)")
NAMED_FILE = re.compile(r"`([^`/]+)`:\s*$")


def blocks(path):
    """(line number, the line before the fence, the block's lines) of each fenced block of the file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        fence = FENCE.match(lines[i])
        if not fence:
            i += 1
            continue
        start = i
        before = lines[i - 1] if i > 0 and lines[i - 1].strip() else (lines[i - 2] if i > 1 else "")
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith(fence.group(1)):
            body.append(lines[i])
            i += 1
        found.append((start + 1, before, body))
        i += 1
    return found


def examples(body):
    """(command, shown lines) of each command of a block."""
    found = []
    for line in body:
        if line.startswith("$ "):
            found.append((line[2:], []))
        elif found:
            found[-1][1].append(line)
    return found


def compare(shown, actual):
    """The first difference of the actual output from the shown one, or None."""
    partial = bool(shown) and shown[-1] == "..."
    if partial:
        shown = shown[:-1]
    actual_lines = actual.split("\n")
    if actual_lines and actual_lines[-1] == "":
        actual_lines.pop()
    for number, want in enumerate(shown):
        if number >= len(actual_lines):
            return "line %d: shown %r, but the output ends before it" % (number + 1, want)
        if actual_lines[number] != want:
            return "line %d: shown %r, the output has %r" % (number + 1, want, actual_lines[number])
    if not partial and len(actual_lines) > len(shown):
        return "line %d: the output goes on with %r, which is not shown" % (len(shown) + 1, actual_lines[len(shown)])
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", default="")
    parser.add_argument("--viewer", required=True)
    parser.add_argument("--files", action="append", default=[])
    parser.add_argument("documents", nargs="+")
    options = parser.parse_args()

    failures = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="readme-examples-") as scratch:
        tools = os.path.join(scratch, "tools")
        os.mkdir(tools)
        wrapper = os.path.join(tools, "kivo-view")
        with open(wrapper, "w", encoding="utf-8") as f:
            words = shlex.split(options.emulator) + [os.path.abspath(options.viewer)]
            f.write("#!/bin/sh\nexec %s \"$@\"\n" % " ".join(shlex.quote(w) for w in words))
        os.chmod(wrapper, 0o755)
        environment = dict(os.environ, PATH=tools + os.pathsep + os.environ.get("PATH", ""))

        for document in options.documents:
            work = os.path.join(scratch, "work-%d" % options.documents.index(document))
            os.mkdir(work)
            for folder in options.files:
                for name in os.listdir(folder):
                    source = os.path.join(folder, name)
                    if os.path.isfile(source):
                        shutil.copy(source, work)
            for line_number, before, body in blocks(document):
                named = NAMED_FILE.search(before)
                if named and not any(line.startswith("$ ") for line in body):
                    with open(os.path.join(work, named.group(1)), "w", encoding="utf-8") as f:
                        f.write("\n".join(body) + "\n")
                    continue
                for command, shown in examples(body):
                    checked += 1
                    result = subprocess.run(["sh", "-c", command], cwd=work, env=environment,
                                            capture_output=True, timeout=300)
                    actual = (result.stdout + result.stderr).decode("utf-8", "replace").replace("\r\n", "\n")
                    difference = compare(shown, actual)
                    if difference:
                        failures.append("%s:%d: $ %s\n  %s" % (document, line_number, command, difference))
    for failure in failures:
        print(failure, file=sys.stderr)
    if checked == 0:
        print("no example found in %s" % " ".join(options.documents), file=sys.stderr)
        return 1
    print("%d examples, %d differ" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
