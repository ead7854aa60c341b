#!/usr/bin/env python3
"""How the viewer reads a trace on standard input: it waits for one that was opened without waiting
(O_NONBLOCK) instead of failing, when its output has failed it stops at once, although the writer of its
input has not ended, and the blanks between the calls take no memory however many there are.
    check-input.py VIEWER [ARGS...]"""
import fcntl
import os
import signal
import subprocess
import sys
import time

CALL = b'{"name":"acqOpenSession","output":{"params":[{"name":"status","type":23,"int":0}],"returnIndex":0}}'
TRACE = b'{"calls":[' + CALL + b']}\n'
# Seconds: far more than either case takes, and an end where waiting for the input's end would have none.
LIMIT = 30
failed = False


def fail(message):
    global failed
    print("FAILED: " + message)
    failed = True


def wait(viewer, what):
    try:
        return viewer.communicate(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        # The whole group: under Wine the program is a child of the command run.
        os.killpg(viewer.pid, signal.SIGKILL)
        viewer.communicate()
        fail("%s: still running after %d s" % (what, LIMIT))
        return None


def non_blocking_input(command):
    reader, writer = os.pipe()
    fcntl.fcntl(reader, fcntl.F_SETFL, fcntl.fcntl(reader, fcntl.F_GETFL) | os.O_NONBLOCK)
    viewer = subprocess.Popen(command + ["--format", "json", "-"], stdin=reader, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, start_new_session=True)
    os.close(reader)
    # The viewer reads an empty input before the trace comes.
    time.sleep(0.5)
    try:
        os.write(writer, TRACE)
    except BrokenPipeError:
        pass  # the viewer has ended already: its status and message tell why
    os.close(writer)
    result = wait(viewer, "non-blocking input")
    if result is None:
        return
    out, err = result
    if viewer.returncode != 0 or b'"name": "acqOpenSession"' not in out:
        fail("non-blocking input: status %d, standard error %r, output %r" % (viewer.returncode, err, out[-200:]))


def output_fails(command, jobs):
    what = "closed output, --jobs %d" % jobs
    output_reader, output_writer = os.pipe()
    input_reader, input_writer = os.pipe()
    os.close(output_reader)  # writing the output fails: SIGPIPE is ignored, as this script ignores it
    started = time.monotonic()
    viewer = subprocess.Popen(command + ["--format", "json", "--jobs", str(jobs), "-"], stdin=input_reader,
                              stdout=output_writer, stderr=subprocess.PIPE, restore_signals=False,
                              start_new_session=True)
    os.close(input_reader)
    os.close(output_writer)
    # One call, and the input stays open: the viewer must not wait for its end.
    os.write(input_writer, b'{"calls":[' + CALL + b',')
    result = wait(viewer, what)
    os.close(input_writer)
    if result is None:
        return
    err = result[1].replace(b"\r", b"")
    if viewer.returncode != 1 or b"kivo-view: cannot write the output: " not in err:
        fail("%s: status %d, standard error %r" % (what, viewer.returncode, err))
    print("%s: ended after %.3f s" % (what, time.monotonic() - started))


def peak_kb(command, blank_megabytes):
    """The viewer's peak resident memory for two calls with the blanks between them, fed as they come."""
    viewer = subprocess.Popen(command + ["--format", "json", "--jobs", "1", "-"], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    blanks = b" " * (1 << 20)
    try:
        viewer.stdin.write(b'{"calls":[' + CALL + b",")
        for _ in range(blank_megabytes):
            viewer.stdin.write(blanks)
        viewer.stdin.write(CALL + b"]}\n")
        viewer.stdin.close()
    except BrokenPipeError:
        pass  # the viewer has ended already: its status tells
    # The resources of this one child, not of every child waited for so far.
    _, status, usage = os.wait4(viewer.pid, 0)
    viewer.returncode = os.waitstatus_to_exitcode(status)
    if viewer.returncode != 0:
        fail("%d MB of blanks: status %d" % (blank_megabytes, viewer.returncode))
    return usage.ru_maxrss


def blanks_are_not_kept(command):
    # Against the same run with no blanks, so that what the program and its libraries take does not count.
    base, blank = peak_kb(command, 0), peak_kb(command, 256)
    print("peak with no blanks %d KB, with 256 MB of blanks %d KB" % (base, blank))
    if blank - base > 16 * 1024:
        fail("256 MB of blanks between two calls add %d KB to the peak" % (blank - base))


def main():
    command = sys.argv[1:]
    blanks_are_not_kept(command)
    non_blocking_input(command)
    for jobs in (1, 4):
        output_fails(command, jobs)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
