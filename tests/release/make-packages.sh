#!/bin/sh
# Makes the build's packages as scripts/package.sh does, after an installation of the build into a
# prefix of its own: cpack must leave that installation's install_manifest.txt as it was, so that the
# installation can still be removed from it. Natively the installation puts nothing at the prefix's root
# but its GNU folders, and the installed viewer shows the installed sample by name.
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
if [ -x "$work/prefix/bin/kivo-view" ]; then
    roots=$(cd "$work/prefix" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
    [ "$roots" = "bin lib share " ] || { echo "the installation's root holds \"$roots\", not bin, lib and share" >&2; exit 1; }
    (cd / && env -i "$work/prefix/bin/kivo-view" "$work/prefix/share/qokivodaq/samples/session.json") >"$work/view.out" 2>&1 ||
        { echo "the installed viewer failed:" >&2; cat "$work/view.out" >&2; exit 1; }
    grep -q IN_WIRING "$work/view.out" ||
        { echo "the installed viewer shows no attribute names:" >&2; head "$work/view.out" >&2; exit 1; }
    echo "the installation in $work/prefix holds bin, lib and share, and its viewer shows the sample by name"
fi
(cd "$build" && "$cpack" --config CPackConfig.cmake)
if ! cmp -s "$work/manifest.before" "$build/install_manifest.txt"; then
    echo "cpack changed the build tree's install_manifest.txt:" >&2
    diff "$work/manifest.before" "$build/install_manifest.txt" | head -10 >&2
    exit 1
fi
echo "install_manifest.txt still lists the installation in $work/prefix ($(grep -c "" "$work/manifest.before") files)"
