#!/usr/bin/env python3
"""The viewer shows a call that has arrived on standard input while the rest of the trace has not: it writes
the first call, and is still running, before the second is sent.
    check-streaming.py VIEWER [ARGS...]"""
import os
import selectors
import subprocess
import sys
import time

FIRST = b'{"calls":[{"name":"acqOpenSession","output":{"params":[{"name":"status","type":23,"int":0}],"returnIndex":0}},'
REST = b'{"name":"acqCloseSession"}]}\n'


def main():
    viewer = subprocess.Popen(sys.argv[1:] + ["--format", "json", "--jobs", "4", "-"], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    viewer.stdin.write(FIRST)
    viewer.stdin.flush()
    seen = b""
    selector = selectors.DefaultSelector()
    selector.register(viewer.stdout, selectors.EVENT_READ)
    deadline = time.monotonic() + 60
    while b'"number": 1,' not in seen:
        if time.monotonic() > deadline or viewer.poll() is not None:
            sys.exit("FAILED: the first call was not written while the trace was still open (output: %r)" % seen)
        if selector.select(timeout=1):
            block = os.read(viewer.stdout.fileno(), 65536)
            if not block:
                sys.exit("FAILED: the output ended before the trace (output: %r)" % seen)
            seen += block
    if b'"number": 2' in seen:
        sys.exit("FAILED: a call that was not sent is shown")
    rest, errors = viewer.communicate(REST, timeout=60)
    seen += rest
    if viewer.returncode != 0 or b'"number": 2,' not in seen or not seen.endswith(b"\n  ]\n}\n"):
        sys.exit("FAILED: status %d, standard error %r, output %r" % (viewer.returncode, errors, seen[-200:]))
    print("the first call was written before the rest of the trace was sent")


if __name__ == "__main__":
    main()
