#!/bin/sh
# Runs the viewer on one trace in every format with one job, with eight, and with eight reading the trace
# from standard input, and checks that all three give the same exit status, standard error and standard
# output (standard input: the page's title aside, which names the file), and that the output is the
# expected one where it is given.
#   check-jobs.sh --status N [--expect FORMAT FILE]... -- VIEWER [ARGS...] TRACE
set -u
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
: > "$work/expected"
status=""
while [ $# -gt 0 ]; do
    case "$1" in
        --status) status=$2; shift 2 ;;
        --expect) printf '%s %s\n' "$2" "$3" >> "$work/expected"; shift 3 ;;
        --) shift; break ;;
        *) echo "check-jobs.sh: unknown option $1" >&2; exit 1 ;;
    esac
done
# The trace is the last argument; the viewer's command is the others.
count=$#
i=0
trace=""
for arg do
    i=$((i + 1))
    shift
    if [ "$i" -lt "$count" ]; then set -- "$@" "$arg"; else trace=$arg; fi
done

failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

# run NAME ARGS...: the viewer's status, standard error (without Wine's carriage returns) and output.
run() {
    name=$1
    shift
    "$@" > "$work/$name.out" 2> "$work/$name.err.raw"
    echo $? > "$work/$name.status"
    # The message names the trace as it was given.
    tr -d '\r' < "$work/$name.err.raw" | sed "s|^kivo-view: standard input: |kivo-view: TRACE: |; s|^kivo-view: $trace: |kivo-view: TRACE: |" \
        > "$work/$name.err"
}

same() {
    for part in status err out; do
        if ! cmp -s "$work/$1.$part" "$work/$2.$part"; then
            fail "$3: $part differs between $1 and $2"
            diff -u "$work/$1.$part" "$work/$2.$part" | head -20
        fi
    done
}

for format in text json html; do
    run one "$@" --format "$format" --jobs 1 "$trace"
    run many "$@" --format "$format" --jobs 8 "$trace"
    same one many "$format"
    if [ "$format" != html ]; then
        run stdin "$@" --format "$format" --jobs 8 - < "$trace"
        same one stdin "$format"
    fi
    while read -r f file; do
        [ "$f" = "$format" ] || continue
        cmp -s "$file" "$work/one.out" || { fail "$format: output differs from $file"; diff -u "$file" "$work/one.out" | head -20; }
    done < "$work/expected"
done
if [ "$(cat "$work/one.status")" != "$status" ]; then
    fail "exit status $(cat "$work/one.status"), expected $status"
fi
if [ "$status" = 0 ] && [ ! -s "$work/one.out" ]; then
    fail "no output"
fi
exit $failed
