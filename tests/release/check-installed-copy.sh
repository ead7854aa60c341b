#!/bin/sh
# Unpacks a package (a ZIP, a .tar.gz, or a Debian package, whose /usr is then the installed tree) into a fresh folder whose path holds a space and letters beyond ASCII (Latin, Cyrillic
# and CJK: more than any one ANSI code page holds), and runs the unpacked viewer on the unpacked sample
# session from another working directory, with none of the variables that a build's tests set: what it
# writes and its exit status must be the build tree's, byte for byte, under the same conditions. Then it
# runs the viewer as the README shows, by its relative path from the unpacked folder, and on a trace there
# with --find of a text beyond ASCII, and asks for its version, which names the plug-in by its path. The win32 viewer runs under Wine in a fresh prefix of its own,
# which is removed afterwards. Natively, the unpacked binaries' RUNPATH is their own folder alone, and every
# library they need resolves inside the unpacked tree or in the system's directories (none from the build
# tree), and every RUNPATH entry stays inside the unpacked tree.
#   check-installed-copy.sh native|win32 CMAKE PACKAGE BUILD-DIR WORK-DIR
#
# Two runs of each viewer, in the text and the JSON format:
#   bare      no variable at all (the viewer finds the sample database of its own tree, so the
#             sample's attributes show by name); under Wine only Wine's own: its prefix, its silence, no Gecko or Mono
#             installation, PATH for its helpers (the Windows side does not see it), and a UTF-8 locale
#             (LANG, which leaves the ANSI code page at 1252), without which Wine cannot open a file
#             whose Unix name goes beyond ASCII;
#   database  the same with the tree's own sample database folder on the system's library search
#             (LD_LIBRARY_PATH natively, WINEPATH under Wine), as a host installation would have one.
set -eu
platform=$1
cmake=$2
package=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
build=$(cd "$4" && pwd)
mkdir -p "$5"
work=$(cd "$5" && pwd)

rm -rf "${work:?}"/*
unpacked="$work/fresh copy ü кир 漢字"
elsewhere="$work/elsewhere"
out="$work/out"
mkdir -p "$unpacked" "$elsewhere" "$out"
case $package in
*.deb)
    dpkg-deb -x "$package" "$unpacked"
    top=usr
    ;;
*)
    (cd "$unpacked" && "$cmake" -E tar xf "$package")
    top=$(basename "$package")
    top=${top%.zip}
    top=${top%.tar.gz}
    ;;
esac
installed="$unpacked/$top"

# The folders of a tree's programs, samples and sample database, relative to it: an installed native tree
# has the GNU layout, the build tree holds everything in bin/, the Windows folder everything at its top.
programs_of() { if [ -d "$1/bin" ]; then echo bin; else echo .; fi; }
samples_of() { if [ -d "$1/share/qokivodaq" ]; then echo share/qokivodaq/samples; else echo "$(programs_of "$1")/samples"; fi; }
database_of() {
    if [ -d "$1/lib/qokivodaq" ]; then echo lib/qokivodaq/qostdbu/sample; else echo "$(programs_of "$1")/qostdbu/sample"; fi
}

if [ "$platform" = win32 ]; then
    viewer=kivo-view.exe
    wine=$(command -v wine)
    wineserver=$(command -v wineserver)
    prefix="$work/wineprefix"
    set -- "WINEPREFIX=$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= PATH=/usr/bin:/bin \
           LANG=C.UTF-8
    # The prefix's server stopped and the prefix removed, however the script ends.
    trap 'env -i "WINEPREFIX=$prefix" PATH=/usr/bin:/bin "$wineserver" -k >/dev/null 2>&1 </dev/null || true
          env -i "WINEPREFIX=$prefix" PATH=/usr/bin:/bin "$wineserver" -w >/dev/null 2>&1 </dev/null || true
          rm -rf "$prefix"' EXIT
    trap 'exit 1' INT TERM
    # Its descriptors detached, so that the server it starts does not hold the test's output open.
    env -i "$@" "$(command -v wineboot)" --init >"$out/wineboot.log" 2>&1 </dev/null
    library_path=WINEPATH
    launch=$wine
else
    viewer=kivo-view
    set --
    library_path=LD_LIBRARY_PATH
    launch=
fi
[ -f "$installed/$(programs_of "$installed")/$viewer" ] || { echo "$package has no $viewer where it belongs" >&2; exit 1; }

failed=0

# run TREE NAME VARIABLE...: TREE's viewer on TREE's sample session, from the other working directory.
run() {
    tree=$1
    name=$2
    shift 2
    status=0
    (cd "$elsewhere" && env -i "$@" ${launch:+"$launch"} "$tree/$(programs_of "$tree")/$viewer" --format "$format" \
        "$tree/$(samples_of "$tree")/session.json" >"$out/$name.stdout" 2>"$out/$name.stderr" </dev/null) || status=$?
    echo "$status" >"$out/$name.status"
}

for condition in bare database; do
    for format in text json; do
        case=$condition-$format
        if [ "$condition" = database ]; then
            run "$build" "$case.build" "$@" "$library_path=$build/$(database_of "$build")"
            run "$installed" "$case.installed" "$@" "$library_path=$installed/$(database_of "$installed")"
        else
            run "$build" "$case.build" "$@"
            run "$installed" "$case.installed" "$@"
        fi
        if [ "$(cat "$out/$case.build.status")" != 0 ] || [ ! -s "$out/$case.build.stdout" ]; then
            echo "$case: the build tree's viewer ended with status $(cat "$out/$case.build.status")" \
                 "and $(wc -c <"$out/$case.build.stdout") bytes of output:" >&2
            cat "$out/$case.build.stderr" >&2
            failed=1
        elif ! cmp -s "$out/$case.build.status" "$out/$case.installed.status"; then
            status=$(cat "$out/$case.installed.status")
            echo "$case: the installed viewer ended with status $status:" >&2
            [ "$status" != 53 ] || [ "$platform" != win32 ] ||
                echo "(under Wine: a DLL that it needs is missing; WINEDEBUG=err+module names it)" >&2
            cat "$out/$case.installed.stderr" >&2
            failed=1
        elif ! cmp -s "$out/$case.build.stdout" "$out/$case.installed.stdout"; then
            echo "$case: the installed viewer's output differs from the build tree's:" >&2
            diff "$out/$case.build.stdout" "$out/$case.installed.stdout" | head -20 >&2
            failed=1
        elif ! grep -q IN_WIRING "$out/$case.installed.stdout"; then
            # The viewer finds the sample database of its own tree: the sample's attributes show by name.
            echo "$case: the installed viewer shows no attribute names (no attribute database found?):" >&2
            cat "$out/$case.installed.stderr" >&2
            failed=1
        else
            echo "$case: the installed viewer's output is the build tree's ($(wc -c <"$out/$case.build.stdout") bytes)"
        fi
    done
done

# The README's form: from the unpacked folder, by the viewer's relative path.
name=relative
status=0
(cd "$installed" && env -i "$@" ${launch:+"$launch"} "$(programs_of "$installed")/$viewer" --format text "$(samples_of "$installed")/session.json" \
    >"$out/$name.stdout" 2>"$out/$name.stderr" </dev/null) || status=$?
if [ "$status" != 0 ] || ! cmp -s "$out/bare-text.installed.stdout" "$out/$name.stdout"; then
    echo "$name: the viewer run by its relative path ended with status $status, and its output is not" \
         "the one by its absolute path:" >&2
    cat "$out/$name.stderr" >&2
    failed=1
else
    echo "$name: the viewer run by its relative path writes what it writes by its absolute path"
fi

# A trace in the unpacked folder, searched for a text beyond ASCII: only the call that holds it is shown.
cat >"$installed/séance кир.json" <<'EOF'
{
  "statusDescriptions": { "-1042": "Kein Kanal rack0/in9 am Prüfstand Süd." },
  "calls": [
    { "name": "acqOpenSession",
      "output": { "returnIndex": 0, "params": [ { "name": "return", "type": 23, "int": 0 } ] } },
    { "name": "acqStart",
      "output": { "returnIndex": 0, "params": [ { "name": "return", "type": 23, "int": -1042 } ] } }
  ]
}
EOF
name="find"
status=0
(cd "$elsewhere" && env -i "$@" ${launch:+"$launch"} "$installed/$(programs_of "$installed")/$viewer" --color never --details --find "Süd" \
    "$installed/séance кир.json" >"$out/$name.stdout" 2>"$out/$name.stderr" </dev/null) || status=$?
if [ "$status" != 0 ] || [ "$(grep -c '^ *[0-9][0-9]* [! ] ' "$out/$name.stdout")" != 1 ] ||
   ! grep -q '^Call 2: acqStart' "$out/$name.stdout"; then
    echo "$name: --find Süd in the unpacked folder's trace ended with status $status and this output:" >&2
    cat "$out/$name.stdout" "$out/$name.stderr" >&2
    failed=1
else
    echo "$name: --find Süd shows the one call that holds it"
fi

# The version names the plug-in by its path, in UTF-8 as every message.
name=version
status=0
(cd "$elsewhere" && env -i "$@" ${launch:+"$launch"} "$installed/$(programs_of "$installed")/$viewer" --version \
    >"$out/$name.stdout" 2>"$out/$name.stderr" </dev/null) || status=$?
if [ "$status" != 0 ] || ! grep -q "fresh copy ü кир 漢字" "$out/$name.stdout"; then
    echo "$name: --version ended with status $status, without the unpacked folder's name:" >&2
    cat "$out/$name.stdout" "$out/$name.stderr" >&2
    failed=1
else
    echo "$name: --version names the plug-in in the unpacked folder"
fi

# Wine opens a Unix path beyond ASCII only under a UTF-8 locale: without one it cannot start the viewer
# in the unpacked folder at all, as the README says.
if [ "$platform" = win32 ]; then
    status=0
    (cd "$installed" && env -i "WINEPREFIX=$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= \
        PATH=/usr/bin:/bin "$wine" "$(programs_of "$installed")/$viewer" --version >"$out/no-locale.stdout" 2>"$out/no-locale.stderr" \
        </dev/null) || status=$?
    if [ "$status" != 53 ]; then
        echo "no-locale: Wine without a UTF-8 locale ended with status $status, not 53" >&2
        failed=1
    else
        echo "no-locale: Wine without a UTF-8 locale cannot start the viewer there (status 53)"
    fi
fi

if [ "$platform" = native ]; then
    find "$installed" -type f \( -name kivo-view -o -name '*.so' \) >"$out/binaries"
    while IFS= read -r binary; do
        # Each entry relative to the binary's own folder and inside the tree: an empty entry would be the
        # current directory, and an absolute one or one that climbs out the folder that the tree came from.
        runpath=$(readelf -d "$binary" | sed -n 's/^.*(RUNPATH) *Library runpath: \[\(.*\)\]$/\1/p')
        [ -n "$runpath" ] || { echo "$binary has no RUNPATH" >&2; failed=1; }
        origin=$(dirname "$binary")
        rest=$runpath:
        while [ -n "$rest" ]; do
            entry=${rest%%:*}
            rest=${rest#*:}
            case $entry in
            "\$ORIGIN" | "\$ORIGIN"/*)
                folder=$(realpath -m "$origin${entry#"\$ORIGIN"}")
                case $folder/ in
                "$installed"/*) ;;
                *) echo "$binary: RUNPATH entry \"$entry\" is $folder, outside the tree" >&2; failed=1 ;;
                esac
                ;;
            *) echo "$binary: RUNPATH entry \"$entry\" in \"$runpath\" is not relative to \$ORIGIN" >&2; failed=1 ;;
            esac
        done
        env -i ldd "$binary" >"$out/ldd" 2>&1 || { echo "ldd $binary failed:" >&2; cat "$out/ldd" >&2; failed=1; }
        if grep 'not found' "$out/ldd" >&2; then
            echo "$binary: libraries not found" >&2
            failed=1
        fi
        sed -n 's/^.* => \(\/.*\) (0x[0-9a-f]*)$/\1/p' "$out/ldd" | while IFS= read -r library; do
            case $library in
            "$installed"/* | /lib/* | /lib64/* | /usr/lib/* | /usr/lib64/*) ;;
            *) echo "$binary loads $library from outside the installation"; exit 1 ;;
            esac
        done >&2 || failed=1
    done <"$out/binaries"
fi

exit "$failed"
