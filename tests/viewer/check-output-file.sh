#!/bin/sh
# --output FILE: FILE holds exactly what standard output would, also of a trace cut short; a run that fails
# before its first call leaves an older FILE as it was, and no file of its own beside it.
#   check-output-file.sh TRACES VIEWER [ARGS...]
# (No "--" before VIEWER: the memory check takes a program after "--" for a whole run, and this script adds
# the traces itself.)
set -u
traces=$1
shift
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

# The same run to standard output and to a file: the same bytes and the same exit status.
same() {
    expected_status=$1
    shift
    status=0
    "$@" >"$work/stdout" 2>/dev/null || status=$?
    rm -f "$work/out"
    file_status=0
    "$@" -o "$work/out" >"$work/stdout-with-file" 2>/dev/null || file_status=$?
    [ "$status" = "$expected_status" ] || fail "$*: exit status $status, expected $expected_status"
    [ "$file_status" = "$status" ] || fail "$* -o: exit status $file_status, to standard output $status"
    cmp -s "$work/stdout" "$work/out" || fail "$* -o: the file differs from standard output"
    [ -s "$work/stdout-with-file" ] && fail "$* -o: something went to standard output too"
}
same 0 "$@" --color never --details "$traces/acq-find.json"
same 0 "$@" --format json "$traces/acq-find.json"
same 0 "$@" --format html "$traces/acq-find.json"
same 2 "$@" --details "$traces/missing-name.json"
same 2 "$@" --format json "$traces/missing-name.json"

# A run that fails before its first call, in each way: the older file stays whole.
for trace in array.json empty.json no-calls.json no-such-trace.json; do
    for format in text json html; do
        printf 'an older file\n' >"$work/out"
        status=0
        "$@" --format "$format" --output="$work/out" "$traces/$trace" >/dev/null 2>&1 || status=$?
        [ "$status" = 2 ] || fail "$trace as $format: exit status $status, expected 2"
        [ "$(cat "$work/out")" = "an older file" ] || fail "$trace as $format: the older file was changed"
    done
done
status=0
"$@" --plugin "$work/no-such-plugin" -o "$work/out" "$traces/acq-find.json" >/dev/null 2>&1 || status=$?
[ "$status" = 3 ] || fail "a plug-in that is missing: exit status $status, expected 3"
[ "$(cat "$work/out")" = "an older file" ] || fail "a plug-in that is missing: the older file was changed"
# No temporary file of a run that failed stays beside the output.
leftover=""
for file in "$work"/*; do
    case "${file##*/}" in
        stdout | stdout-with-file | out) ;;
        *) leftover="$leftover ${file##*/}" ;;
    esac
done
[ -f "$work/out" ] || fail "the older file is gone"
[ -z "$leftover" ] || fail "files left beside the output:$leftover"

# A folder that is not there: the output cannot be written, exit status 1.
status=0
"$@" -o "$work/no-such-folder/out" "$traces/acq-find.json" >/dev/null 2>"$work/stderr" || status=$?
[ "$status" = 1 ] || fail "a missing folder: exit status $status, expected 1"
grep -q "cannot write the output $work/no-such-folder/out" "$work/stderr" || fail "a missing folder: $(cat "$work/stderr")"

[ "$failed" = 0 ] && echo "--output holds what standard output would, and a failed run leaves the older file"
exit "$failed"
