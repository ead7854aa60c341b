#!/bin/sh
# Starts (start) or stops (stop) the Wine server of a build's prefix around its tests. The server and the
# first wine process run with their descriptors detached, so that CTest's output pipe is not held open.
set -eu
action=$1
export WINEPREFIX="$2" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
case $action in
start)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot --init >/dev/null 2>&1 </dev/null
        wineserver -w
    fi
    # A server that already runs for this prefix (an earlier run's, or one started by hand) serves as well:
    # -p then refuses to start a second one, and the first wine command below proves the one there works.
    wineserver -p >/dev/null 2>&1 </dev/null || true
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    ;;
stop)
    wineserver -k >/dev/null 2>&1 </dev/null || true
    ;;
esac
