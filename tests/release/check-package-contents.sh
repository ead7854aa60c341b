#!/bin/sh
# Lists a package and checks that it holds exactly the files of an installation: everything inside one
# top-level folder named after the package (a Debian package: below its root), nothing from the tests or the
# build tree (object files and archives, CMake and Ninja files, test programs, test databases, fixtures), no
# file missing or added against the manifest, every program and library stripped (no symbol table, no
# debugging sections), and the package's line in the SHA256SUMS beside it the package's own sum.
#   check-package-contents.sh CMAKE OBJDUMP PACKAGE MANIFEST
set -eu
cmake=$1
objdump=$2
package=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
manifest=$4
name=$(basename "$package")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
case $name in
*.deb)
    top=
    dpkg-deb -x "$package" "$work/unpacked"
    dpkg-deb --fsys-tarfile "$package" | tar tf - | sed 's|^\./||' | grep -v '^$' >"$work/entries"
    grep -v '/$' "$work/entries" | sort >"$work/files"
    ;;
*)
    top=${name%.zip}
    top=${top%.tar.gz}
    "$cmake" -E tar tf "$package" >"$work/entries"
    if grep -v "^$top/" "$work/entries" >"$work/outside"; then
        sed 's/^/outside the top-level folder: /' "$work/outside" >&2
        failed=1
    fi
    sed -n "s|^$top/||p" "$work/entries" | grep -v '/$' | grep -v '^$' | sort >"$work/files"
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && "$cmake" -E tar xf "$package")
    ;;
esac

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

# Stripped: the symbol table and the debugging sections stay in the build tree (objdump -h lists the
# sections, objdump -t the symbol table). The compiler's runtime DLLs keep the symbols they came with; their
# debugging sections go too.
binaries=0
grep -E '(^|/)kivo-view(\.exe)?$|\.(so|dll)$' "$work/files" >"$work/binaries" || true
while IFS= read -r file; do
    binaries=$((binaries + 1))
    path="$work/unpacked/${top:+$top/}$file"
    if ! "$objdump" -h "$path" >"$work/sections" 2>&1; then
        echo "$file: $objdump -h failed:" >&2
        cat "$work/sections" >&2
        failed=1
        continue
    fi
    debug=$(grep -Eo ' \.(z?debug_[a-z_.]*|stab|stabstr) ' "$work/sections" | tr -d ' ' | tr '\n' ' ')
    if [ -n "$debug" ]; then
        echo "$file is not stripped: it has the sections $debug" >&2
        failed=1
    fi
    # The C++ runtime keeps its symbols (only its debugging sections go), wherever the layout puts it.
    case ${file##*/} in libstdc++-6.dll | libgcc_s_dw2-1.dll | libwinpthread-1.dll) continue ;; esac
    if "$objdump" -t "$path" 2>/dev/null | sed '1,/^SYMBOL TABLE:/d' | grep -v '^no symbols$' | grep -q .; then
        echo "$file is not stripped: it has a symbol table" >&2
        failed=1
    fi
done <"$work/binaries"
[ "$binaries" -gt 0 ] || { echo "no programs or libraries in $name" >&2; failed=1; }

sums="$(dirname "$package")/SHA256SUMS"
if [ ! -f "$sums" ]; then
    echo "no SHA256SUMS beside $name" >&2
    failed=1
else
    listed=$(awk -v name="$name" '$2 == name { print $1 }' "$sums")
    actual=$(sha256sum "$package" | cut -d' ' -f1)
    if [ "$listed" != "$actual" ]; then
        echo "SHA256SUMS lists $name as \"$listed\"; its sum is $actual" >&2
        failed=1
    fi
fi
[ "$failed" -ne 0 ] || echo "$name: $(wc -l <"$work/files") files, as the manifest lists them; $binaries binaries stripped; its sum as SHA256SUMS lists it"
exit "$failed"
