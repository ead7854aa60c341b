#!/usr/bin/env python3
"""The viewer writes to a pipe of 1 MB, not the system's default 64 KB, so that a long JSON document does not
reach its reader 64 KB at a turn (native build: Linux lets a program enlarge the pipe it writes to).
    check-pipe-size.py VIEWER TRACE"""
import fcntl
import os
import subprocess
import sys

F_GETPIPE_SZ = getattr(fcntl, "F_GETPIPE_SZ", 1032)
viewer, trace = sys.argv[1:3]
reader, writer = os.pipe()
before = fcntl.fcntl(reader, F_GETPIPE_SZ)
status = subprocess.call([viewer, "--format", "json", trace], stdout=writer)
os.close(writer)
after = fcntl.fcntl(reader, F_GETPIPE_SZ)
while os.read(reader, 1 << 20):
    pass
if status != 0 or after != 1 << 20:
    print("FAILED: the viewer ended with status %d; its output pipe holds %d bytes (%d before it ran), not %d"
          % (status, after, before, 1 << 20))
    sys.exit(1)
print("the viewer's output pipe holds 1 MB (%d bytes before it ran)" % before)
