#!/usr/bin/env python3
# Writes a ZIP of the files that a list names, in the list's order, each with one given time and its mode
# bits, and nothing else of the file system: no owner, no access or change time, so that the same files
# give the same bytes.
#   make-zip.py ZIP BASE-DIR LIST-FILE SOURCE-DATE-EPOCH
import os
import stat
import sys
import time
import zipfile


def main():
    output, base, list_file, epoch = sys.argv[1:]
    # A ZIP's times are the DOS form, which starts in 1980 and counts in two seconds.
    date_time = time.gmtime(max(int(epoch), 315532800))[:6]
    with open(list_file, encoding="utf-8") as names:
        entries = [line.rstrip("\n") for line in names if line.strip()]
    with zipfile.ZipFile(output, "w") as archive:
        for name in entries:
            path = os.path.join(base, name)
            mode = os.stat(path).st_mode
            info = zipfile.ZipInfo(name, date_time)
            info.create_system = 3  # the mode bits in the upper half of the external attributes, as Unix
            info.external_attr = (stat.S_IFREG | stat.S_IMODE(mode)) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(info, data.read(), compresslevel=9)


if __name__ == "__main__":
    main()
