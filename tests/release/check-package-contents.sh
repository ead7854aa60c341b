#!/bin/sh
# Lists a package and checks that it holds exactly the files of an installation: everything inside one
# top-level folder named after the package, nothing from the tests or the build tree (object files and
# archives, CMake and Ninja files, test programs, test databases, fixtures), and no file missing or added
# against the manifest.
#   check-package-contents.sh CMAKE PACKAGE MANIFEST
set -eu
cmake=$1
package=$2
manifest=$3
top=$(basename "$package")
top=${top%.zip}
top=${top%.tar.gz}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" -E tar tf "$package" >"$work/entries"
failed=0
if grep -v "^$top/" "$work/entries" >"$work/outside"; then
    sed 's/^/outside the top-level folder: /' "$work/outside" >&2
    failed=1
fi
sed -n "s|^$top/||p" "$work/entries" | grep -v '/$' | sort >"$work/files"

if grep -E '(^|/)CMakeFiles/|\.cmake$|CMakeCache\.txt$|\.ninja|(^|/)build\.ninja$|\.(o|obj|a|lib|pdb|rc|res|map|def)$|[Tt]est|_replay$|_bench$|(^|/)qostdbu/(none|nameonly|recording|broken)/|fixture|(^|/)traces/|(^|/)expect/|(^|/)generated/|gtest|gmock' \
        "$work/files" >"$work/denied"; then
    sed 's/^/from the tests or the build tree: /' "$work/denied" >&2
    failed=1
fi

grep -v '^#' "$manifest" | grep -v '^$' | sort >"$work/expected"
comm -23 "$work/expected" "$work/files" | sed 's/^/missing: /' >"$work/missing"
comm -13 "$work/expected" "$work/files" | sed 's/^/not in the manifest: /' >"$work/extra"
if [ -s "$work/missing" ] || [ -s "$work/extra" ]; then
    cat "$work/missing" "$work/extra" >&2
    failed=1
fi
[ "$failed" -ne 0 ] || echo "$top: $(wc -l <"$work/files") files, as the manifest lists them"
exit "$failed"
