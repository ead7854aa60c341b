#!/bin/sh
# Reads the version resource back from every Windows program and library below a build's bin/ (except
# the C++ runtime's DLLs, which come with the compiler) and checks it against the project's version: file
# and product version (numeric and as text), company and product name, a description, and the original file name,
# which must be the file's own.
#   check-version-resources.sh WINDRES VERSION BIN-DIR
set -eu
windres=$1
version=$2
bin=$3
numeric=$(echo "$version" | awk -F. '{ printf "%d, %d, %d, 0", $1, $2, $3 }')
list=$(mktemp)
trap 'rm -f "$list"' EXIT
find "$bin" -type f \( -name '*.dll' -o -name '*.exe' \) \
     ! -name 'libstdc++-6.dll' ! -name 'libgcc_s_dw2-1.dll' ! -name 'libwinpthread-1.dll' | sort >"$list"
[ -s "$list" ] || { echo "no programs or libraries in $bin" >&2; exit 1; }

failed=0
checked=0
fail() {
    echo "$file: $1" >&2
    failed=1
}
while IFS= read -r file; do
    checked=$((checked + 1))
    rc=$("$windres" -i "$file" -O rc 2>&1) || { fail "no resources ($rc)"; continue; }
    has() { printf '%s\n' "$rc" | grep -qxF -- "$1"; }
    name=$(basename "$file")
    has " FILEVERSION $numeric" || fail "FILEVERSION is not $numeric"
    has " PRODUCTVERSION $numeric" || fail "PRODUCTVERSION is not $numeric"
    has "      VALUE \"FileVersion\", \"$version\"" || fail "FileVersion is not \"$version\""
    has "      VALUE \"ProductVersion\", \"$version\"" || fail "ProductVersion is not \"$version\""
    has "      VALUE \"ProductName\", \"QoKivoDaq\"" || fail "ProductName is not \"QoKivoDaq\""
    has "      VALUE \"CompanyName\", \"The QoKivoDaq developers\"" || fail "CompanyName is not \"The QoKivoDaq developers\""
    has "      VALUE \"OriginalFilename\", \"$name\"" || fail "OriginalFilename is not \"$name\""
    printf '%s\n' "$rc" | grep -q '^      VALUE "FileDescription", "[^"]' || fail "no FileDescription"
done <"$list"
[ "$failed" -ne 0 ] || echo "checked the version resource of $checked files"
exit "$failed"
