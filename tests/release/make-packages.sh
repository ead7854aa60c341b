#!/bin/sh
# Makes the build's packages as scripts/package.sh does, after an installation of the build into a
# prefix of its own: cpack must leave that installation's install_manifest.txt as it was, so that the
# installation can still be removed from it.
#   make-packages.sh CMAKE CPACK BUILD-DIR WORK-DIR
set -eu
cmake=$1
cpack=$2
build=$(cd "$3" && pwd)
mkdir -p "$4"
work=$(cd "$4" && pwd)
rm -rf "$work/prefix"
"$cmake" --install "$build" --prefix "$work/prefix" --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; exit 1; }
cp "$build/install_manifest.txt" "$work/manifest.before"
grep -q "^$work/prefix/" "$work/manifest.before" ||
    { echo "install_manifest.txt does not list the installation in $work/prefix" >&2; exit 1; }
(cd "$build" && "$cpack" --config CPackConfig.cmake)
if ! cmp -s "$work/manifest.before" "$build/install_manifest.txt"; then
    echo "cpack changed the build tree's install_manifest.txt:" >&2
    diff "$work/manifest.before" "$build/install_manifest.txt" | head -10 >&2
    exit 1
fi
echo "install_manifest.txt still lists the installation in $work/prefix ($(grep -c "" "$work/manifest.before") files)"
