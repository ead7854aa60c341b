#!/bin/sh
# Compares the names a built attribute database exports with the EXPORTS list of its .def file.
#   check-qostdbu-exports.sh TOOL LIBRARY DEF   TOOL: objdump (a DLL) or nm (a shared object)
set -eu
tool=$1 library=$2 def=$3
case $(basename "$tool") in
*objdump*)
    actual=$("$tool" -p "$library" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && NF==0 {on=0} on {print $NF}')
    ;;
*)
    actual=$("$tool" -D --defined-only "$library" | awk '{print $NF}' | sed 's/@.*//')
    ;;
esac
expected=$(grep -v '^EXPORTS' "$def" | tr -d ' \r' | grep -v '^$' | sort)
actual=$(printf '%s\n' "$actual" | sort)
if [ "$actual" != "$expected" ]; then
    echo "exports of $library differ from $def"
    echo "--- expected"; echo "$expected"
    echo "--- actual"; echo "$actual"
    exit 1
fi
echo "exports of $library: $(echo "$actual" | tr '\n' ' ')"
