#!/bin/sh
# Runs one command and checks its exit status, its standard error and its standard output.
#   check-run.sh --status N [--stdin FILE] [--stderr-empty | --stderr-line TEXT | --stderr-line-of FILE]
#                [--stderr-has TEXT]...
#                [--stdout-empty]
#                [--stdout-file EXPECTED]
#                [--stdout-has TEXT]... [--stdout-lacks TEXT]... [--stdout-has-lines FILE]
#                [--stdout-lacks-lines FILE] -- COMMAND ARGS...
# An argument @empty@ of the command stands for an empty argument, which CMake cannot pass.
# --stdin: the command reads FILE on standard input (else nothing).
# --stderr-line: standard error is exactly one line, and it holds TEXT; --stderr-line-of: the same with the
# one line of FILE as TEXT (a text with brackets cannot pass through a CMake list); --stderr-has: it holds TEXT. TEXT of --stdout-has and
# --stdout-lacks, and each line of the FILE of --stdout-has-lines and --stdout-lacks-lines (texts with
# semicolons are easier to write there than in CMake), may hold printf escapes (\033 for ESC).
set -u

status=""
stderr_mode=""
stderr_text=""
stdout_empty=0
expected=""
stdin=/dev/null
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
: > "$work/has"
: > "$work/lacks"
: > "$work/err-has"

while [ $# -gt 0 ]; do
    case "$1" in
        --status) status=$2; shift 2 ;;
        --stdin) stdin=$2; shift 2 ;;
        --stderr-empty) stderr_mode=empty; shift ;;
        --stderr-line) stderr_mode=line; stderr_text=$2; shift 2 ;;
        --stderr-line-of) stderr_mode=line; stderr_text=$(cat "$2") || exit 1; shift 2 ;;
        --stderr-has) printf '%s\n' "$2" >> "$work/err-has"; shift 2 ;;
        --stdout-empty) stdout_empty=1; shift ;;
        --stdout-file) expected=$2; shift 2 ;;
        --stdout-has) printf '%b\n' "$2" >> "$work/has"; shift 2 ;;
        --stdout-lacks) printf '%b\n' "$2" >> "$work/lacks"; shift 2 ;;
        --stdout-has-lines)
            while IFS= read -r line; do printf '%b\n' "$line" >> "$work/has"; done < "$2"; shift 2 ;;
        --stdout-lacks-lines)
            while IFS= read -r line; do printf '%b\n' "$line" >> "$work/lacks"; done < "$2"; shift 2 ;;
        --) shift; break ;;
        *) echo "check-run.sh: unknown option $1" >&2; exit 1 ;;
    esac
done

for arg in "$@"; do
    shift
    if [ "$arg" = "@empty@" ]; then set -- "$@" ""; else set -- "$@" "$arg"; fi
done

"$@" < "$stdin" > "$work/out" 2> "$work/err.raw"
actual=$?
# Wine writes standard error in text mode.
tr -d '\r' < "$work/err.raw" > "$work/err"

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

if [ -n "$status" ] && [ "$actual" != "$status" ]; then
    fail "exit status $actual, expected $status"
fi
case "$stderr_mode" in
    empty)
        [ -s "$work/err" ] && fail "standard error is not empty" ;;
    line)
        lines=$(wc -l < "$work/err")
        [ "$lines" -eq 1 ] || fail "standard error has $lines lines, expected one"
        grep -F -q -- "$stderr_text" "$work/err" || fail "standard error lacks: $stderr_text" ;;
esac
while IFS= read -r text; do
    grep -F -q -- "$text" "$work/err" || fail "standard error lacks: $text"
done < "$work/err-has"
if [ "$stdout_empty" -eq 1 ] && [ -s "$work/out" ]; then
    fail "standard output is not empty"
fi
if [ -n "$expected" ] && ! cmp -s "$expected" "$work/out"; then
    fail "standard output differs from $expected"
    diff -u "$expected" "$work/out" | head -60
fi
while IFS= read -r text; do
    grep -F -q -- "$text" "$work/out" || fail "standard output lacks: $text"
done < "$work/has"
while IFS= read -r text; do
    grep -F -q -- "$text" "$work/out" && fail "standard output holds: $text"
done < "$work/lacks"

if [ "$failed" -ne 0 ]; then
    echo "--- command: $*"
    echo "--- standard error:"
    cat "$work/err"
    echo "--- standard output (head):"
    head -20 "$work/out"
    exit 1
fi
exit 0
