#!/usr/bin/env python3
"""Writes a large trace for kivo-view: a data-acquisition session of many calls (100,000 by default),
cycling through attribute reads and writes, arrays of attribute values, buffers and failing calls, each with
its start, duration, process and thread: two threads (the transfers on one of their own), gaps between the
calls, and one slow read two thirds of the way through. --untimed leaves the times and threads out.

usage: make-large-trace.py [--calls N] [--untimed] OUTPUT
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


PROCESS = 3316
CONTROL_THREAD = 4121
TRANSFER_THREAD = 4127
BEGAN = "2026-05-06T14:02:11.204530Z"
# What each kind of call takes, in microseconds, before the jitter.
BASE_DURATION = [31, 23, 64, 29, 37, 386, 940, 15, 9, 27]


def slow_read():
    data = "".join("%02x" % (i * 37 & 0xFF) for i in range(32))
    return {"name": "acqReadBytes",
            "input": record([session(), {"name": "samplesPerChannel", "type": 23, "int": 16},
                             {"name": "data", "type": 41, "hex": data}]),
            "output": output([{"name": "*dataSize", "type": 23, "int": 32}]),
            "buffers": [{"name": "data", "direction": 2, "param": 2}]}


class Clock:
    """The session's times: each call starts after a gap behind the one before."""

    def __init__(self, calls):
        self.now = 120
        self.slow = calls * 2 // 3

    def time(self, n, call):
        kind = n % 10
        self.now += 5 + (n * 7919) % 47 + (2000 if n % 1000 == 999 else 0)
        duration = 1250400 if n == self.slow else BASE_DURATION[kind] + (n * 104729) % 13
        timed = {"name": call["name"], "start": self.now, "duration": duration,
                 "thread": TRANSFER_THREAD if kind in (5, 8) or n == self.slow else CONTROL_THREAD,
                 "process": PROCESS}
        timed.update((key, value) for key, value in call.items() if key != "name")
        self.now += duration
        return timed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--calls", type=int, default=100000)
    parser.add_argument("--untimed", action="store_true", help="no times, processes or threads")
    parser.add_argument("output")
    args = parser.parse_args()
    clock = None if args.untimed else Clock(args.calls)
    with open(args.output, "w", encoding="utf-8") as out:
        out.write("{\n")
        if clock:
            out.write('  "session": {"began": "%s"},\n' % BEGAN)
        out.write('  "statusDescriptions": {"-1017": "The value is not allowed for this property."},\n'
                  '  "calls": [\n')
        for n in range(args.calls):
            call = make_call(n)
            if clock:
                call = clock.time(n, slow_read() if n == clock.slow else call)
            out.write("    " + json.dumps(call, separators=(",", ":")))
            out.write(",\n" if n + 1 < args.calls else "\n")
        out.write("  ]\n}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
