#!/usr/bin/env bash
# The native suite under stress: every test with AddressSanitizer and UndefinedBehaviorSanitizer (preset
# native-asan), the test programs under valgrind memcheck (scripts/valgrind-tests.sh, on the plain native
# build), and a short run of every fuzz target (scripts/fuzz-smoke.sh, when clang is installed).
#   scripts/stress-tests.sh [plain-native-build-dir]   (default build/native)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
plain=${1:-$top/build/native}
cd "$top"
start=$SECONDS

echo "== sanitizers (native-asan)"
if [ ! -f build/native-asan/CMakeCache.txt ]; then
    cmake --preset native-asan >/dev/null
fi
cmake --build --preset native-asan
ctest --preset native-asan

echo "== valgrind memcheck"
"$top/scripts/valgrind-tests.sh" "$plain"

echo "== fuzz smoke"
"$top/scripts/fuzz-smoke.sh"

echo "== stress tests passed in $((SECONDS - start)) s"
