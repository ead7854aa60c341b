#!/usr/bin/env python3
"""Runs the viewer's command for a page and prints the page with its blocks unpacked, so that the tests read
the calls it holds: each block of calls as its lines, each column as a JSON list of its numbers. The
command's standard error and exit status pass through.
    page-data.py COMMAND ARGS..."""
import base64
import json
import re
import struct
import subprocess
import sys
import zlib

# How each column holds a number a call.
COLUMN_FORMS = {"number": "I", "name": "I", "status": "I", "error": "B", "start": "d", "duration": "d",
                "thread": "d", "lines": "I"}
BLOCK = re.compile(rb'(<script type="application/octet-stream" id="kivo-(calls|column)-([a-z0-9]+)">)([^<]*)(</script>)')


def unpack(match):
    data = zlib.decompress(base64.b64decode(match.group(4)), 16 + zlib.MAX_WBITS)
    if match.group(2) == b"calls":
        text = data
    else:
        form = COLUMN_FORMS[match.group(3).decode()]
        values = struct.unpack("<%d%s" % (len(data) // struct.calcsize(form), form), data)
        text = json.dumps([None if v != v else int(v) if form == "d" else v for v in values]).encode()
    return match.group(1) + text + match.group(5)


def main():
    result = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE)
    sys.stdout.buffer.write(BLOCK.sub(unpack, result.stdout))
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
