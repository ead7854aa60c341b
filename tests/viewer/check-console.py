#!/usr/bin/env python3
"""What a person sees on a terminal: the viewer's output and its messages reach a console as the characters
they are. The Windows build writes to a console through its wide call, so that a console of any code page
(Wine's is 437) shows "é" and "кир", not the UTF-8 bytes read in that code page ("Ã©", "├⌐").
    check-console.py TRACE VIEWER [ARGS...]   (VIEWER with its emulator, as CTest runs it)"""
import os
import pty
import re
import sys

trace, command = sys.argv[1], sys.argv[2:]


def on_terminal(arguments):
    """Everything the viewer wrote to its terminal (both streams), without the terminal's controls and
    blanks: Wine's console draws with cursor moves, so only the characters themselves are compared."""
    env = dict(os.environ)
    if "UTF-8" not in env.get("LC_ALL", env.get("LANG", "")).upper().replace("UTF8", "UTF-8"):
        env["LANG"] = "C.UTF-8"  # Wine takes a non-ASCII path only under a UTF-8 locale
    env.pop("LC_ALL", None)
    pid, fd = pty.fork()
    if pid == 0:
        os.execvpe(command[0], command + arguments, env)
    out = b""
    while True:
        try:
            piece = os.read(fd, 65536)
        except OSError:
            break
        if not piece:
            break
        out += piece
    _, status = os.waitpid(pid, 0)
    text = re.sub(r"\x1b\[[?0-9;]*[A-Za-z]|\x1b\][^\x07]*\x07", "", out.decode("utf-8", "replace"))
    return os.waitstatus_to_exitcode(status), re.sub(r"\s", "", text)


failed = False
status, shown = on_terminal(["--color", "never", trace])
if status != 0 or 'Mesure_Température(50,"..C")' not in shown:
    print("FAILED: the call list on a terminal (status %d) reads %r" % (status, shown[:300]))
    failed = True
status, shown = on_terminal(["--color", "never", "нет-файла.json"])
if status != 2 or "нет-файла.json:cannotopen" not in shown:
    print("FAILED: the message on a terminal (status %d) reads %r" % (status, shown[:300]))
    failed = True
if failed:
    sys.exit(1)
print("the call list and a message reach the terminal as the characters they are")
