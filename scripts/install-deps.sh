#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need, when they are missing. As root it installs them;
# otherwise it prints the one command to run and stops.
set -euo pipefail
# All it says goes to standard error: the scripts that call it keep standard output for their own work.
exec >&2

packages=(cmake ninja-build g++ python3 googletest libgtest-dev libgmock-dev nlohmann-json3-dev rapidjson-dev libcli11-dev
          g++-mingw-w64-i686 wine wine32:i386 libbenchmark-dev libsimdjson-dev libdtl-dev time valgrind clang libclang-rt-14-dev chromium
          locales shellcheck lintian dpkg-dev zlib1g-dev libz-mingw-w64-dev)

# The tests of a Japanese system run the programs, and Wine's own scripts, under LC_ALL=ja_JP.UTF-8.
locale_missing() { ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; }
make_locale() {
    grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen
    echo "Generating the locale ja_JP.UTF-8"
    locale-gen >/dev/null
}

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
done
if [[ ${#missing[@]} -eq 0 ]]; then
    locale_missing || exit 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "The locale ja_JP.UTF-8 is missing. Run this once, then try again:" >&2
        echo "  sudo sh -c 'echo ja_JP.UTF-8 UTF-8 >>/etc/locale.gen && locale-gen'" >&2
        exit 1
    fi
    make_locale
    exit 0
fi

needs_i386=false
for package in "${missing[@]}"; do [[ $package == *:i386 ]] && needs_i386=true; done

if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this once, then try again:" >&2
    if $needs_i386; then
        echo "  sudo sh -c 'dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    else
        echo "  sudo sh -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    fi
    exit 1
fi

echo "Installing: ${missing[*]}"
if $needs_i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
locale_missing && make_locale
exit 0
