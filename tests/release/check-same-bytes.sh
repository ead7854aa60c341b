#!/bin/sh
# Builds what the packages hold twice, in two fresh build trees of one preset: one in the sources' build/
# folder, as the presets place it, one in WORK-DIR from a copy of the same sources there (so that neither
# the build tree's path nor the sources' reaches the packages). Makes the packages in each, and checks that
# they are the same bytes, file by file, and that each tree's SHA256SUMS lists them as they are.
#   check-same-bytes.sh PRESET WORK-DIR [JOBS]
set -eu
preset=$1
mkdir -p "$2"
work=$(cd "$2" && pwd)
jobs=${3:-$(nproc)}
top=$(cd "$(dirname "$0")/../.." && pwd)
first=$top/build/same-bytes-$preset
second=$work/second
copy=$work/sources
rm -rf "$first" "$second" "$copy"
mkdir -p "$copy"
(cd "$top" && tar --exclude=./build --exclude=./out -cf - .) | (cd "$copy" && tar -xf -)
for tree in "$first" "$second"; do
    log=$work/$(basename "$tree").log
    sources=$top
    [ "$tree" = "$first" ] || sources=$copy
    echo "== build tree $tree, from $sources"
    if ! { cmake -S "$sources" --preset "$preset" -B "$tree" >"$log" 2>&1 &&
           cmake --build "$tree" --target kivo_packaged --parallel "$jobs" >>"$log" 2>&1 &&
           (cd "$tree" && cpack --config CPackConfig.cmake >>"$log" 2>&1); }; then
        echo "the packages of $tree failed:" >&2
        tail -30 "$log" >&2
        exit 1
    fi
    (cd "$tree/packages" && sha256sum --check --quiet SHA256SUMS) ||
        { echo "the SHA256SUMS of $tree does not match its packages" >&2; exit 1; }
done

failed=0
listed=0
while read -r sum name; do
    listed=$((listed + 1))
    if cmp -s "$first/packages/$name" "$second/packages/$name"; then
        echo "$name: the same bytes from both trees ($sum)"
        continue
    fi
    echo "$name differs between the two build trees" >&2
    failed=1
done <"$first/packages/SHA256SUMS"
[ "$listed" -gt 0 ] || { echo "no packages listed in $first/packages/SHA256SUMS" >&2; failed=1; }
cmp -s "$first/packages/SHA256SUMS" "$second/packages/SHA256SUMS" || {
    echo "the two SHA256SUMS differ:" >&2
    diff "$first/packages/SHA256SUMS" "$second/packages/SHA256SUMS" >&2 || true
    failed=1
}
[ "$failed" -ne 0 ] || rm -rf "$first" "$second" "$copy"
exit "$failed"
