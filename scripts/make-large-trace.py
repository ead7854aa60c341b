#!/usr/bin/env python3
"""Writes a large trace for kivo-view: a data-acquisition session of many calls (100,000 by default),
cycling through attribute reads and writes, arrays of attribute values, buffers and failing calls.

usage: make-large-trace.py [--calls N] OUTPUT
"""
import argparse
import json
import sys

TASK = 0x00A3F140
C = "C Interface"
G = "Graphical Interface"
# Attribute IDs and values of the bundled attribute table (samples/attributes.json).
MEAS_TYPE = 305439221
TERM_CFG = 305439411
SAMP_MODE = 305442818
SAMP_PER_CHAN = 305442819
ACTIVE_EDGE = 305442821
CHAN_DESCR = 305455152
MEAS_VALUES = [10322, 10134, 10303, 15120]
TERM_VALUES = [10083, 10078, 10106, 12529]


def record(params, category=0, kind=0, name=C, ret=-1, error=False):
    r = {"category": category, "interfaceKind": kind, "interfaceName": name, "params": params}
    if ret >= 0:
        r["returnIndex"] = ret
    if error:
        r["errorStatus"] = True
    return r


def task():
    return {"name": "taskHandle", "type": 1, "uint": TASK}


def output(params, status=0, category=0, kind=0, name=C):
    params = list(params) + [{"name": "return", "type": 23, "int": status}]
    return record(params, category, kind, name, len(params) - 1, status < 0)


def make_call(n):
    kind = n % 10
    if kind == 0:
        return {"name": "QkdSetChanAttribute",
                "input": record([task(), {"name": "channel", "type": 41, "text": "Dev1/ai%d" % (n % 8)},
                                 {"name": "attribute", "type": 99, "uint": TERM_CFG},
                                 {"name": "value", "type": 101, "uint": TERM_VALUES[n % 4]}], category=5),
                "output": output([], category=5)}
    if kind == 1:
        return {"name": "QkdGetChanAttribute",
                "input": record([task(), {"name": "channel", "type": 41, "text": "Dev1/ai%d" % (n % 8)},
                                 {"name": "attribute", "type": 100, "uint": MEAS_TYPE}], category=5),
                "output": output([{"name": "*value", "type": 101, "uint": MEAS_VALUES[n % 4]}], category=5)}
    if kind == 2:
        values = [MEAS_VALUES[(n + i) % 4] for i in range(8)]
        return {"name": "QkdGetChanAttributeArray",
                "input": record([task(), {"name": "attribute", "type": 100, "uint": MEAS_TYPE},
                                 {"name": "arraySize", "type": 23, "int": len(values)}], category=5),
                "output": output([{"name": "values", "type": 102, "uints": values}], category=5),
                "buffers": [{"name": "values", "direction": 1, "param": 0}]}
    if kind == 3:
        return {"name": "QkdSetTimingAttribute",
                "input": record([task(), {"name": "attribute", "type": 99, "uint": SAMP_PER_CHAN},
                                 {"name": "value", "type": 101, "uint": 1000 + n}], category=5),
                "output": output([], category=5)}
    if kind == 4:
        text = "Channel %d description" % n
        return {"name": "QkdSetChanAttribute",
                "input": record([task(), {"name": "attribute", "type": 99, "uint": CHAN_DESCR},
                                 {"name": "value", "type": 41, "text": text},
                                 {"name": "valueSize", "type": 23, "int": len(text)}], category=5),
                "output": output([], category=5)}
    if kind == 5:
        data = "".join("%02x" % ((n + i) & 0xFF) for i in range(64))
        return {"name": "QkdWriteRaw",
                "input": record([task(), {"name": "data", "type": 6, "hex": data},
                                 {"name": "dataSize", "type": 23, "int": 64}]),
                "output": output([]),
                "buffers": [{"name": "data", "direction": 2, "param": 1}]}
    if kind == 6:
        return {"name": "QkdStartTask", "input": record([task()]), "output": output([], status=-200077)}
    if kind == 7:
        return {"name": "Property Node (Timing)",
                "input": record([task(), {"name": "property", "type": 100, "uint": ACTIVE_EDGE}],
                                category=5, kind=1, name=G),
                "output": output([{"name": "value", "type": 101, "uint": 10280}], category=5, kind=1, name=G)}
    if kind == 8:
        return {"name": "QkdIsTaskDone", "input": record([task()]),
                "output": output([{"name": "*isTaskDone", "type": 21, "int": n & 1, "size": 1}])}
    return {"name": "QkdSetAttributePair",
            "input": record([task(), {"name": "pair", "type": 103, "uints": [SAMP_MODE, 10178]}], category=5),
            "output": output([], category=5)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--calls", type=int, default=100000)
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.output, "w", encoding="utf-8") as out:
        out.write('{\n  "statusDescriptions": {"-200077": "Requested value is not a supported value for this '
                  'property."},\n  "calls": [\n')
        for n in range(args.calls):
            out.write("    " + json.dumps(make_call(n), separators=(",", ":")))
            out.write(",\n" if n + 1 < args.calls else "\n")
        out.write("  ]\n}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
