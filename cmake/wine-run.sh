#!/bin/sh
# Runs one test program under Wine: wine-run.sh wine PROGRAM [ARGUMENTS...].
# A fault in the Windows program itself ends Wine with the program's own status (an access violation,
# 0xC0000005, gives 5). Wine's Unix process ending by a signal is a fault of Wine's, seen now and then on a
# loaded machine (a test that only skips died so): such a run is made once more, and said so on standard
# error. A second such ending stands.
"$@"
status=$?
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    echo "wine-run: Wine itself ended by signal $((status - 128)); running the test once more" >&2
    "$@"
    status=$?
fi
exit "$status"
