#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (fuzz/corpus/<target>/), in the byte language that
fuzz/FuzzInput.h and fuzz/FuzzRecords.h read: each seed describes a call that the host could trace."""
import os
import struct
import sys

TYPES = [21, 23, 41, 99, 100, 101, 102, 103, 1, 2, 4, 6, 8, 10, 12, 18, 20, 0, -1, 42]
VALUES = [0, 1, 2, 3, 4, 5, 6, 7, -1, 1001, 65536, 0x7FFFFFFF, -0x80000000]
CATEGORIES = [5, 5, 0, 1, 4, 6, -1]
KINDS = [-1, 0, 1, 1, 2]
DIRECTIONS = [2, 1, 0, -1, 3]


def pick(table, value):
    return bytes([table.index(value)])


def text(s, maximum):
    b = s.encode("latin-1")
    assert len(b) <= maximum
    return bytes([len(b)]) + b


def size(n):
    if n < 40:
        return bytes([n])
    assert n - 40 < 256
    return bytes([0xA0, n - 40])


def entry(type_, data, name=None, truncated=False, ignored=False):
    out = pick(TYPES, type_) + size(len(data))
    if name is None:
        out += b"\x00"
    elif name == "":
        out += b"\x02"
    elif name in ("dataSize", "*dataSize"):
        out += b"\x03" + (b"\x01" if name.startswith("*") else b"\x00")
    elif name == "data":
        out += b"\x04\x01"
    else:
        out += b"\x04\x00" + text(name, 30)
    out += b"\x00" + data  # raw bytes
    out += bytes([(1 if truncated else 0) | (2 if ignored else 0)])
    return out


def u32(*values):
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


def record(entries, category=5, kind=0, interface="C Interface", error=False, return_index=-1):
    out = pick(CATEGORIES, category) + pick(KINDS, kind)
    out += b"\x02" + text(interface, 40)
    out += b"\x01" if error else b"\x00"
    out += bytes([len(entries)]) + b"".join(entries)
    out += bytes([return_index + 1])
    return out


def buffers(items):
    out = bytes([len(items)])
    for name, direction, index in items:
        out += (b"\x01" if name == "data" else b"\x00" + text(name, 20))
        out += pick(DIRECTIONS, direction) + bytes([index + 1])
    return out


GET_ATTRIBUTE = (
    record([entry(1, u32(0x5E551000), "session"), entry(100, u32(1), "attribute")], kind=1,
           interface="Graphical Interface"),
    record([entry(101, u32(2), "value"), entry(23, u32(0), "status")], return_index=1),
)
SET_ATTRIBUTE = (
    record([entry(1, u32(7), "session"), entry(99, u32(3), "attribute"), entry(101, u32(1), "value"),
            entry(21, b"\x00\x00\x01", "odd bool"), entry(21, u32(65536), "flag"), entry(23, u32(-1), "count"),
            entry(41, b"abcdefghijklmnopqrstuvwxyz01234", "long"), entry(41, b"1234567", "cut", truncated=True),
            entry(103, u32(1, 3), "pair"), entry(99, u32(2), "percent"), entry(101, u32(1), None)], kind=0),
    record([entry(23, u32(-1017), "status")], category=5, return_index=0, error=True),
)
BUFFERS = (
    record([entry(102, u32(0, 1, 2), "data"), entry(23, u32(12), "dataSize"), entry(41, b"\x01\x7f\x80hi\x00x", "raw"),
            entry(102, b"\x01\x02\x03", "short"), entry(6, u32(1, 2, 3, 4, 5), "ints"), entry(23, u32(20), "*intsSize")],
           category=5, kind=0),
    record([entry(102, u32(4294967295, 3, 2, 1, 0), "array"), entry(100, u32(1), "id"), entry(102, u32(0, 2) + b"\x01\x00", "tail"),
            entry(23, u32(0), "status")], return_index=3),
)
NO_ATTRIBUTE = (
    record([entry(102, u32(0x1A, 0x2B, 0x3C), "values"), entry(23, u32(5), "n")], category=1, kind=-1, interface=""),
    record([entry(101, u32(2), "value"), entry(103, u32(1, 9), "pair"), entry(102, u32(1), "one")], category=1),
)


def call_seed(records, sides, buffer_list):
    return records[0] + records[1] + bytes([sides]) + buffers(buffer_list)


def format_seed(records, sides):
    return records[0] + records[1] + bytes([sides])


def narrow_seed(mode, encoding_choice, units):
    return bytes([mode, encoding_choice, 0]) + b"".join(struct.pack("<H", u) for u in units)


def main(root):
    seeds = {
        "format_fuzzer": {
            "get-attribute": format_seed(GET_ATTRIBUTE, 3),
            "set-attribute": format_seed(SET_ATTRIBUTE, 3),
            "buffers": format_seed(BUFFERS, 3),
            "no-attribute": format_seed(NO_ATTRIBUTE, 3),
            "null-call": format_seed(SET_ATTRIBUTE, 7),
        },
        "call_fuzzer": {
            "get-attribute": call_seed(GET_ATTRIBUTE, 3, []),
            "set-attribute": call_seed(SET_ATTRIBUTE, 3, [("data", 1, 9)]),
            "buffers": call_seed(BUFFERS, 3, [("data", 2, 0), ("array", 1, 0), ("tail", 1, 2), ("ints", 2, 4),
                                              ("short", 2, 3)]),
            "no-output": call_seed(BUFFERS, 1, [("data", 2, 0), ("array", 1, 0)]),
            "outside": call_seed(NO_ATTRIBUTE, 7, [("far", 3, 24), ("before", -1, -1), ("values", 2, 0)]),
        },
        "narrow_text_fuzzer": {
            "ascii": narrow_seed(0x40, 0, [ord(c) for c in "IN_GAIN"]),
            "latin": narrow_seed(0x40, 0, [0xE9, 0x20AC, 0x65E5, 0xD834, 0xDD1E]),
            "lone-surrogates": narrow_seed(0x40, 1, [0x41, 0xD800, 0x42, 0xDC00, 0xDFFF]),
            "cp932": narrow_seed(0x40, 2, [0x65E5, 0x672C, 0x8A9E, 0xFF71, 0xD800]),
            "bad-name": narrow_seed(0x40, 0x80, [0x41]),
            "empty-bad-name": narrow_seed(0x40, 0x81, []),
            "long-run": bytes([0x40, 0, 0xE0, 1]) + struct.pack("<HHH", 0x20AC, 0x7FFF, 0x1FFF),
            "assign": bytes([0x00, 40]) + b"0123456789" * 4 + bytes([5, 0, 15]) + b"abcdefghijklmno"
                      + bytes([0, 41]) + b"x" * 41 + bytes([1, 3, 7, 2, 3]),
        },
    }
    for target, files in seeds.items():
        directory = os.path.join(root, target)
        os.makedirs(directory, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus"))
