#!/usr/bin/env bash
# Makes the release packages, each from its preset's build of only what the packages hold: the win32 ZIP
# (QoKivoDaq-<version>-win32.zip), the native .tar.gz and the Debian package, copied into the output folder
# with one SHA256SUMS over them all; then runs the release checks on the copies there. Progress goes to
# standard error; the packages' paths and sums, one package a line, to standard output.
#   scripts/package.sh [output-dir]     (default out/; JOBS=N sets the build's jobs, default the cores)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$top/out}
jobs=${JOBS:-$(nproc)}
cd "$top"
scripts/install-deps.sh >&2
mkdir -p "$output"
output=$(cd "$output" && pwd)
# The packages' time: the commit's, for every preset alike.
SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

release=$top/tests/release
rm -f "$output/SHA256SUMS"
packages=()
for preset in native win32; do
    build=build/$preset
    echo "== $preset: configure" >&2
    cmake --preset "$preset" >/dev/null
    echo "== $preset: build what the packages hold" >&2
    cmake --build --preset "$preset" --target kivo_packaged --parallel "$jobs" >&2
    echo "== $preset: package" >&2
    rm -rf "$build/packages"
    cpack --config "$build/CPackConfig.cmake" >&2
    while read -r sum name; do
        cp "$build/packages/$name" "$output/"
        echo "$sum  $name" >>"$output/SHA256SUMS"
        packages+=("$output/$name")
    done <"$build/packages/SHA256SUMS"
done

echo "== checks of the packages in $output" >&2
(cd "$output" && sha256sum --check --quiet SHA256SUMS) >&2
cmake_command=$(command -v cmake)
for package in "${packages[@]}"; do
    name=$(basename "$package")
    work=$(mktemp -d)
    case $name in
    *-win32.zip)
        sh "$release/check-package-contents.sh" "$cmake_command" i686-w64-mingw32-objdump "$package" \
            "$release/win32.manifest" >&2
        sh "$release/check-installed-copy.sh" win32 "$cmake_command" "$package" "$top/build/win32" "$work" >&2
        ;;
    *.tar.gz)
        sh "$release/check-package-contents.sh" "$cmake_command" objdump "$package" "$release/native.manifest" >&2
        sh "$release/check-installed-copy.sh" native "$cmake_command" "$package" "$top/build/native" "$work" >&2
        ;;
    *.deb)
        sh "$release/check-package-contents.sh" "$cmake_command" objdump "$package" "$release/debian.manifest" >&2
        sh "$release/check-installed-copy.sh" native "$cmake_command" "$package" "$top/build/native" "$work" >&2
        version=${name#qokivodaq_}
        sh "$release/check-debian-package.sh" "$package" "${version%%_*}" "$top/LICENSE" >&2
        ;;
    esac
    rm -rf "$work"
done

while read -r sum name; do
    echo "$output/$name  $sum"
done <"$output/SHA256SUMS"
