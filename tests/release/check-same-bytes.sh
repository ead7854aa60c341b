#!/bin/sh
# Builds what the packages hold twice, in two fresh build trees of one preset from the same sources, makes
# the packages in each, and checks that they are the same bytes, file by file, and that each tree's
# SHA256SUMS lists them as they are. A package that differs is named with the first entry whose listing
# differs.
#   check-same-bytes.sh PRESET WORK-DIR [JOBS]
set -eu
preset=$1
mkdir -p "$2"
work=$(cd "$2" && pwd)
jobs=${3:-$(nproc)}
top=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work/first" "$work/second"
for tree in first second; do
    echo "== $tree build tree: $work/$tree"
    cmake -S "$top" --preset "$preset" -B "$work/$tree" >"$work/$tree.log" 2>&1 &&
        cmake --build "$work/$tree" --target kivo_packaged --parallel "$jobs" >>"$work/$tree.log" 2>&1 &&
        (cd "$work/$tree" && cpack --config CPackConfig.cmake >>"$work/$tree.log" 2>&1) ||
        { echo "the $tree build tree's packages failed:" >&2; tail -30 "$work/$tree.log" >&2; exit 1; }
    (cd "$work/$tree/packages" && sha256sum --check --quiet SHA256SUMS) ||
        { echo "the $tree build tree's SHA256SUMS does not match its packages" >&2; exit 1; }
done

failed=0
listed=0
while read -r sum name; do
    listed=$((listed + 1))
    if cmp -s "$work/first/packages/$name" "$work/second/packages/$name"; then
        echo "$name: the same bytes from both trees ($sum)"
        continue
    fi
    echo "$name differs between the two build trees" >&2
    failed=1
done <"$work/first/packages/SHA256SUMS"
[ "$listed" -gt 0 ] || { echo "no packages listed in $work/first/packages/SHA256SUMS" >&2; failed=1; }
cmp -s "$work/first/packages/SHA256SUMS" "$work/second/packages/SHA256SUMS" || {
    echo "the two SHA256SUMS differ:" >&2
    diff "$work/first/packages/SHA256SUMS" "$work/second/packages/SHA256SUMS" >&2 || true
    failed=1
}
[ "$failed" -ne 0 ] || rm -rf "$work/first" "$work/second"
exit "$failed"
