#!/bin/sh
# Compares the names a built library exports with the list it must export, and nothing else.
#   check-exports.sh TOOL LIBRARY LIST
# TOOL is objdump (a DLL's export table) or nm (a shared object's defined dynamic symbols). LIST holds one
# name a line; the EXPORTS and LIBRARY lines of a .def file are passed over.
set -eu
tool=$1 library=$2 list=$3
case $(basename "$tool") in
*objdump*)
    # The name table follows the line "[Ordinal/Name Pointer] Table"; each row ends with the name.
    actual=$("$tool" -p "$library" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && NF==0 {on=0} on {print $NF}')
    ;;
*)
    actual=$("$tool" -D --defined-only "$library" | awk '{print $NF}' | sed 's/@.*//')
    ;;
esac
expected=$(tr -d ' \r' < "$list" | grep -v -e '^EXPORTS$' -e '^LIBRARY' -e '^$' | sort)
actual=$(printf '%s\n' "$actual" | sort)
if [ "$actual" != "$expected" ]; then
    echo "exports of $library differ from $list"
    echo "--- expected"; echo "$expected"
    echo "--- actual"; echo "$actual"
    exit 1
fi
echo "exports of $library: $(echo "$actual" | tr '\n' ' ')"
