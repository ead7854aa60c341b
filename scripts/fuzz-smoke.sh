#!/usr/bin/env bash
# Builds the libFuzzer programs (preset native-fuzz, clang) and runs each for a bounded time, all at once,
# starting from its seed corpus; then replays every corpus through CTest. Any crash, leak, sanitizer report
# or broken check fails the run; the input that caused it is kept in build/native-fuzz/fuzz-artifacts/.
#   scripts/fuzz-smoke.sh [seconds-per-target]    (default 10)
# New inputs that the run finds go to build/native-fuzz/fuzz-work/<target>/, never into fuzz/corpus/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
build="$top/build/native-fuzz"
if ! command -v clang++ >/dev/null; then
    echo "fuzz smoke skipped: clang++ is not installed"
    exit 0
fi
cd "$top"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset native-fuzz >/dev/null
fi
cmake --build "$build" --target fuzzers qostdbu_sample >/dev/null

list="$build/fuzz/fuzz-targets.txt"
[ -s "$list" ] || { echo "no fuzz targets listed in $list" >&2; exit 1; }
logs="$build/fuzz-logs"
mkdir -p "$logs"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:print_stacktrace=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

pids=()
names=()
while IFS=$'\t' read -r name binary corpus environment; do
    work="$build/fuzz-work/$name"
    artifacts="$build/fuzz-artifacts/$name/"
    mkdir -p "$work" "$artifacts"
    # shellcheck disable=SC2086  # the environment is a list of VAR=value words
    env $environment "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$work" "$corpus" >"$logs/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
done <"$list"

status=0
printf '%-22s %-8s %12s %8s %8s %8s\n' target result executions exec/s cov ft
for i in "${!pids[@]}"; do
    name=${names[$i]}
    log="$logs/$name.log"
    if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)
    printf '%-22s %-8s %12s %8s %8s %8s\n' "$name" "$result" "${executions:--}" "${rate:--}" \
        "$(echo "$coverage" | awk '{print $2}')" "$(echo "$coverage" | awk '{print $4}')"
    if [ "$result" = FAILED ]; then
        echo "---- $log"
        grep -E 'ERROR|SUMMARY|check failed|Test unit written|deadly signal' "$log" | head -n 20
    fi
done

# Every seed corpus once more, through the replay programs and the libFuzzer programs, as tests.
if ! ctest --test-dir "$build" -L fuzz --output-on-failure >"$logs/ctest.log" 2>&1; then
    cat "$logs/ctest.log"
    status=1
else
    tail -n 3 "$logs/ctest.log" | head -n 1
fi
exit $status
