#!/usr/bin/env python3
"""The viewer shows a call that has arrived on standard input while the rest of the trace has not: it writes
the first call, and is still running, before the second is sent; in each form of its output.
    check-streaming.py VIEWER [ARGS...]"""
import os
import selectors
import subprocess
import sys
import time

FIRST = b'{"calls":[{"name":"acqOpenSession","output":{"params":[{"name":"status","type":23,"int":0}],"returnIndex":0}},'
REST = b'{"name":"acqCloseSession"}]}\n'

# Each form: its options, what shows the first call whole, what shows the second, and how the output ends.
FORMS = [
    (["--format", "json"], b'"number": 1,', b'"number": 2,', b"\n  ]\n}\n"),
    (["--format", "html"], b'id="kivo-calls-0">', b'id="kivo-calls-1">', b"</html>\n"),
    (["--color", "never"], b"     1   acqOpenSession() -> (0)  = 0\n", b"     2   acqCloseSession\n",
     b"acqCloseSession\n"),
    (["--color", "never", "--details"], b"  Status       0\n  Description\n\n", b"Call 2: acqCloseSession\n",
     b"General.vi\n\n"),
]


def check(viewer, options, first, second, ending):
    what = " ".join(options)
    process = subprocess.Popen(viewer + options + ["--jobs", "4", "-"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    process.stdin.write(FIRST)
    process.stdin.flush()
    seen = b""
    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ)
    deadline = time.monotonic() + 60
    while first not in seen:
        if time.monotonic() > deadline or process.poll() is not None:
            sys.exit("FAILED: %s: the first call was not written while the trace was still open (output: %r)" %
                     (what, seen))
        if selector.select(timeout=1):
            block = os.read(process.stdout.fileno(), 65536)
            if not block:
                sys.exit("FAILED: %s: the output ended before the trace (output: %r)" % (what, seen))
            seen += block
    if second in seen:
        sys.exit("FAILED: %s: a call that was not sent is shown" % what)
    rest, errors = process.communicate(REST, timeout=60)
    seen += rest
    if process.returncode != 0 or second not in seen or not seen.endswith(ending):
        sys.exit("FAILED: %s: status %d, standard error %r, output %r" % (what, process.returncode, errors,
                                                                         seen[-200:]))
    print("%s: the first call was written before the rest of the trace was sent" % what)


def main():
    for options, first, second, ending in FORMS:
        check(sys.argv[1:], options, first, second, ending)


if __name__ == "__main__":
    main()
