#!/usr/bin/env python3
"""Runs one test program under Wine: wine-run.py wine PROGRAM [ARGUMENTS...].

A fault of the Windows program itself ends Wine with the program's own status, whatever its number (an
access violation, 0xC0000005, gives 5; a division by zero, 0xC0000094, gives 148). Wine's Unix process being
killed by a signal is a fault of Wine's, seen now and then on a loaded machine (a test that only skips died
so): such a run is made once more, and said so on standard error. A second such ending stands: the status
is then 128 and the signal's number, as a shell gives it."""
import subprocess
import sys


def main():
    command = sys.argv[1:]
    status = subprocess.call(command)
    if status < 0:
        print("wine-run: Wine itself was killed by signal %d; running the test once more" % -status,
              file=sys.stderr, flush=True)
        status = subprocess.call(command)
    if status < 0:
        print("wine-run: killed by signal %d again" % -status, file=sys.stderr, flush=True)
        return 128 - status
    return status


if __name__ == "__main__":
    sys.exit(main())
