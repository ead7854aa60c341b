#!/bin/sh
# Checks the Debian package as Debian's tools read it: its control fields filled (the dependencies as
# dpkg-shlibdeps found them in the binaries), every file below /usr, the licence as copyright, and no error
# from lintian.
#   check-debian-package.sh PACKAGE VERSION LICENSE
set -eu
package=$1
version=$2
licence=$3
failed=0
fail() {
    echo "$(basename "$package"): $1" >&2
    failed=1
}

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = qokivodaq ] || fail "Package is \"$(field Package)\", not qokivodaq"
[ "$(field Version)" = "$version" ] || fail "Version is \"$(field Version)\", not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is \"$(field Architecture)\""
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' || fail "Maintainer \"$(field Maintainer)\" is not a name and an address"
[ -n "$(field Section)" ] || fail "no Section"
# The C and C++ runtimes that the binaries link, each with its version.
for library in libc6 libstdc++6 libgcc-s1; do
    field Depends | tr ',' '\n' | grep -q "^ *$library (>= [0-9.]*)$" || fail "Depends \"$(field Depends)\" lacks $library"
done
[ "$(field Description | wc -l)" -gt 2 ] || fail "the Description has no long description"

dpkg-deb --fsys-tarfile "$package" | tar tf - >"${TMPDIR:-/tmp}/entries.$$"
outside=$(grep -Ev '^\./$|^\./usr/' "${TMPDIR:-/tmp}/entries.$$" || true)
rm -f "${TMPDIR:-/tmp}/entries.$$"
[ -z "$outside" ] || fail "files outside /usr: $outside"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
copyright="$root/usr/share/doc/qokivodaq/copyright"
if [ ! -f "$copyright" ]; then
    fail "no /usr/share/doc/qokivodaq/copyright"
else
    # Each line of the licence, as the copyright file's licence paragraph holds it (indented by one space).
    grep -v '^$' "$licence" | sed 's/^/ /' >"$root/licence"
    if grep -vxF -f "$copyright" "$root/licence" >"$root/missing"; then
        fail "the copyright file lacks these lines of the licence: $(cat "$root/missing")"
    fi
fi

lintian --no-tag-display-limit "$package" >"$root/lintian" 2>&1 || true
if grep '^E: ' "$root/lintian" >&2; then
    fail "lintian reports errors"
fi
[ "$failed" -ne 0 ] || echo "$(basename "$package"): control fields filled, files below /usr, the licence as copyright, lintian: $(grep -c '^[WE]: ' "$root/lintian") warnings, no errors"
exit "$failed"
