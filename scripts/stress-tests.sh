#!/usr/bin/env bash
# The native suite under stress: every test with AddressSanitizer and UndefinedBehaviorSanitizer (preset
# native-asan), every test with ThreadSanitizer (preset native-tsan) and a long session of the viewer on
# many threads under it, the test programs under valgrind memcheck (scripts/valgrind-tests.sh, on the plain
# native build), a short run of every fuzz target (scripts/fuzz-smoke.sh, when clang is installed), and
# the packages of each preset built twice in two fresh trees, which must be the same bytes.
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

echo "== threads (native-tsan)"
if [ ! -f build/native-tsan/CMakeCache.txt ]; then
    cmake --preset native-tsan >/dev/null
fi
cmake --build --preset native-tsan
ctest --preset native-tsan
# A session long enough that every worker runs the plug-in on calls of its own while the others do: the
# shared formatter, the database lookups, the text conversions and the page exports at once.
tsan=build/native-tsan/bin
python3 scripts/make-large-trace.py --calls 20000 build/native-tsan/stress-session.json
for jobs in 1 16; do
    # The viewer loads the sample database of its own tree.
    TSAN_OPTIONS="halt_on_error=1:exitcode=66" \
        "$tsan/kivo-view" --jobs "$jobs" --format json build/native-tsan/stress-session.json \
        > "build/native-tsan/stress-session.$jobs.out"
done
cmp build/native-tsan/stress-session.1.out build/native-tsan/stress-session.16.out
echo "20000 calls on 16 threads under ThreadSanitizer: no race, the same output as one thread"

echo "== valgrind memcheck"
"$top/scripts/valgrind-tests.sh" "$plain"

echo "== fuzz smoke"
"$top/scripts/fuzz-smoke.sh"

echo "== the same bytes twice"
for preset in native win32; do
    sh tests/release/check-same-bytes.sh "$preset" "build/same-bytes-$preset-work"
done

echo "== stress tests passed in $((SECONDS - start)) s"
