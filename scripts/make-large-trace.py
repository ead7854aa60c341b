#!/usr/bin/env python3
"""Writes a large trace for kivo-view: a data-acquisition session of many calls (100,000 by default),
cycling through attribute reads and writes, arrays of attribute values, buffers and failing calls.

usage: make-large-trace.py [--calls N] OUTPUT
"""
import argparse
import json
import sys

SESSION = 0x5E551000
C = "C Interface"
G = "Graphical Interface"
# Attribute IDs and values of the bundled attribute table (samples/attributes.json).
IN_KIND = 0x4110
IN_WIRING = 0x4111
CH_LABEL = 0x4120
ACQ_MODE = 0x4202
ACQ_COUNT = 0x4203
CLK_EDGE = 0x4205
KIND_VALUES = [1, 2, 3, 4]      # Voltage, Current, ProbeTemp, Resistance
WIRING_VALUES = [1, 2, 3, 9]    # SingleEnded, Differential, Floating, and one without a name
RISING = 1
ONE_SHOT = 1


def record(params, category=0, kind=0, name=C, ret=-1, error=False):
    r = {"category": category, "interfaceKind": kind, "interfaceName": name, "params": params}
    if ret >= 0:
        r["returnIndex"] = ret
    if error:
        r["errorStatus"] = True
    return r


def session():
    return {"name": "session", "type": 1, "uint": SESSION}


def output(params, status=0, category=0, kind=0, name=C):
    params = list(params) + [{"name": "return", "type": 23, "int": status}]
    return record(params, category, kind, name, len(params) - 1, status < 0)


def make_call(n):
    kind = n % 10
    if kind == 0:
        return {"name": "acqSetChannelProperty",
                "input": record([session(), {"name": "channel", "type": 41, "text": "rack0/in%d" % (n % 8)},
                                 {"name": "attribute", "type": 99, "uint": IN_WIRING},
                                 {"name": "value", "type": 101, "uint": WIRING_VALUES[n % 4]}], category=5),
                "output": output([], category=5)}
    if kind == 1:
        return {"name": "acqGetChannelProperty",
                "input": record([session(), {"name": "channel", "type": 41, "text": "rack0/in%d" % (n % 8)},
                                 {"name": "attribute", "type": 100, "uint": IN_KIND}], category=5),
                "output": output([{"name": "*value", "type": 101, "uint": KIND_VALUES[n % 4]}], category=5)}
    if kind == 2:
        values = [KIND_VALUES[(n + i) % 4] for i in range(8)]
        return {"name": "acqGetChannelPropertyList",
                "input": record([session(), {"name": "attribute", "type": 100, "uint": IN_KIND},
                                 {"name": "listSize", "type": 23, "int": len(values)}], category=5),
                "output": output([{"name": "values", "type": 102, "uints": values}], category=5),
                "buffers": [{"name": "values", "direction": 1, "param": 0}]}
    if kind == 3:
        return {"name": "acqSetClockProperty",
                "input": record([session(), {"name": "attribute", "type": 99, "uint": ACQ_COUNT},
                                 {"name": "value", "type": 101, "uint": 1000 + n}], category=5),
                "output": output([], category=5)}
    if kind == 4:
        text = "Probe %d at the inlet" % n
        return {"name": "acqSetChannelProperty",
                "input": record([session(), {"name": "attribute", "type": 99, "uint": CH_LABEL},
                                 {"name": "value", "type": 41, "text": text},
                                 {"name": "valueSize", "type": 23, "int": len(text)}], category=5),
                "output": output([], category=5)}
    if kind == 5:
        data = "".join("%02x" % ((n + i) & 0xFF) for i in range(64))
        return {"name": "acqWriteBytes",
                "input": record([session(), {"name": "data", "type": 6, "hex": data},
                                 {"name": "dataSize", "type": 23, "int": 64}]),
                "output": output([]),
                "buffers": [{"name": "data", "direction": 2, "param": 1}]}
    if kind == 6:
        return {"name": "acqBegin", "input": record([session()]), "output": output([], status=-1017)}
    if kind == 7:
        return {"name": "Clock",
                "input": record([session(), {"name": "property", "type": 100, "uint": CLK_EDGE}],
                                category=5, kind=1, name=G),
                "output": output([{"name": "value", "type": 101, "uint": RISING}], category=5, kind=1, name=G)}
    if kind == 8:
        return {"name": "acqIsFinished", "input": record([session()]),
                "output": output([{"name": "*finished", "type": 21, "int": n & 1, "size": 1}])}
    return {"name": "acqSetPropertyPair",
            "input": record([session(), {"name": "pair", "type": 103, "uints": [ACQ_MODE, ONE_SHOT]}], category=5),
            "output": output([], category=5)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--calls", type=int, default=100000)
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.output, "w", encoding="utf-8") as out:
        out.write('{\n  "statusDescriptions": {"-1017": "The value is not allowed for this property."},\n'
                  '  "calls": [\n')
        for n in range(args.calls):
            out.write("    " + json.dumps(make_call(n), separators=(",", ":")))
            out.write(",\n" if n + 1 < args.calls else "\n")
        out.write("  ]\n}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
