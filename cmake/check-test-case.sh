#!/bin/sh
# Runs the GoogleTest cases that a filter selects, and passes only when the process exits 0 and its
# output says that at least one case ran and none failed: cases that pass in a process that then fails
# (at unload, say) fail.
#   check-test-case.sh -- COMMAND [ARG ...]   (the program, or an emulator and the program; its arguments)
# The output goes to a file rather than a pipe, which a server that the emulator starts could hold open.
if [ "${1-}" != "--" ]; then
    echo "usage: check-test-case.sh -- COMMAND [ARG ...]" >&2
    exit 2
fi
shift
out=$(mktemp) || exit 1
"$@" > "$out" 2>&1
status=$?
cat "$out"
passed=$(grep -c '^\[  PASSED  \] [1-9][0-9]* tests\{0,1\}\.' "$out")
failed=$(grep -c '^\[  FAILED  \]' "$out")
rm -f "$out"
if [ "$status" -ne 0 ]; then
    echo "the test program exited with status $status"
    exit 1
fi
if [ "$passed" -eq 0 ] || [ "$failed" -ne 0 ]; then
    echo "the test program ran no case, or a case failed"
    exit 1
fi
