#!/usr/bin/env bash
# Runs the native test programs (the plug-in's, the host stand-in's, the database's, the viewer's and the
# fuzz replays) under valgrind memcheck, each with the environment and directory its test has: any memory
# error or definite leak fails the run.
#   scripts/valgrind-tests.sh [build-dir] [ctest -R regex]
# The build directory (default build/native) is configured with the native preset if it is not yet, and
# built. Logs go to <build-dir>/valgrind/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/native}
filter=${2:-}
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
cd "$top"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset native -B "$build" >/dev/null
fi
if grep -q '^KIVO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "$build is a sanitizer build; valgrind needs a plain one" >&2
    exit 1
fi
cmake --build "$build"
exec python3 "$top/scripts/valgrind_tests.py" "$build" "$filter"
