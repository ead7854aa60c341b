#!/usr/bin/env bash
# Makes the two release packages, each from its preset's build (configured and built first): the win32 ZIP
# (QoKivoDaq-<version>-win32.zip) and the native .tar.gz, copied into the output folder. Progress goes to
# standard error; the packages' paths, one a line, to standard output.
#   scripts/package.sh [output-dir]     (default out/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$top/out}
cd "$top"
scripts/install-deps.sh >&2
mkdir -p "$output"
output=$(cd "$output" && pwd)

for preset in native win32; do
    echo "== $preset: configure" >&2
    cmake --preset "$preset" >/dev/null
    echo "== $preset: build" >&2
    cmake --build --preset "$preset" >&2
    echo "== $preset: package" >&2
    rm -f "build/$preset/packages/"QoKivoDaq-*
    cpack --config "build/$preset/CPackConfig.cmake" >&2
    for package in "build/$preset/packages/"QoKivoDaq-*; do
        cp "$package" "$output/"
        echo "$output/$(basename "$package")"
    done
done
