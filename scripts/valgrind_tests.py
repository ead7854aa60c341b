#!/usr/bin/env python3
"""The runner behind scripts/valgrind-tests.sh: takes every test of a native build from CTest, and runs those
whose command is one of the build's own programs under memcheck, in parallel."""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import time

VALGRIND = ["valgrind", "--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
            "--errors-for-leak-kinds=definite", "--show-leak-kinds=definite", "--num-callers=40",
            "--child-silent-after-fork=yes", "--trace-children=no",
            "--suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind.supp")]


def is_program(path, build):
    if not os.path.isabs(path) or not path.startswith(os.path.realpath(build) + os.sep):
        return False
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


def tests_of(build, pattern):
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        expected = 0
        stdin = None
        # A checking script that runs one of the build's programs after "--" (the viewer's tests): the
        # program alone, which must end with the status the script expects, with the standard input the
        # script gives it and its stand-in for an empty argument replaced.
        if command and not is_program(os.path.realpath(command[0]), build) and "--" in command:
            options = command[:command.index("--")]
            checked = ["" if arg == "@empty@" else arg for arg in command[command.index("--") + 1:]]
            if "--status" in options:
                expected = int(options[options.index("--status") + 1])
            if "--stdin" in options:
                stdin = options[options.index("--stdin") + 1]
            command = checked
        if not command or not is_program(os.path.realpath(command[0]), build):
            continue
        if pattern and not re.search(pattern, test["name"]):
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if properties.get("WILL_FAIL"):
            continue  # a program that must fail: the status it ends with is not the memory check's
        env = dict(os.environ)
        for item in properties.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        yield test["name"], command, env, properties.get("WORKING_DIRECTORY", build), expected, stdin


def run(build, name, command, env, directory, expected, stdin):
    log = os.path.join(build, "valgrind", re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".log")
    start = time.monotonic()
    with open(stdin or os.devnull, "rb") as source:
        result = subprocess.run(VALGRIND + ["--log-file=" + log] + command, cwd=directory, env=env, stdin=source,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=900)
    return name, result.returncode, expected, time.monotonic() - start, log, result.stdout


def main():
    build = os.path.realpath(sys.argv[1])
    pattern = sys.argv[2] if len(sys.argv) > 2 else ""
    os.makedirs(os.path.join(build, "valgrind"), exist_ok=True)
    tests = list(tests_of(build, pattern))
    if not tests:
        sys.exit("no test programs found in " + build)
    start = time.monotonic()
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        futures = [pool.submit(run, build, *test) for test in tests]
        for future in concurrent.futures.as_completed(futures):
            name, code, expected, seconds, log, output = future.result()
            verdict = "ok" if code == expected else (
                "MEMCHECK ERRORS" if code == 99 else "FAILED (exit %d, not %d)" % (code, expected))
            print("%-45s %-18s %6.1f s" % (name, verdict, seconds), flush=True)
            if code != expected:
                failed.append((name, log, output))
    for name, log, output in failed:
        print("\n==== %s: %s" % (name, log))
        with open(log) as f:
            print("".join(f.readlines()[-80:]))
        if output.strip():
            print("---- output\n" + "\n".join(output.splitlines()[-30:]))
    print("\n%d of %d test programs clean under memcheck (%.0f s)" % (len(tests) - len(failed), len(tests),
                                                                     time.monotonic() - start))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
