#!/bin/sh
# Runs shellcheck over every shell script of the source tree (a file with a shell's #! line), its notes
# included: any finding fails.
#   check-shell-scripts.sh SHELLCHECK SOURCE-DIR
set -eu
shellcheck=$1
cd "$2"
scripts=$(find . \( -path ./build -o -path ./.git -o -path ./out \) -prune -o -type f -print |
          while IFS= read -r file; do
              case $(head -n 1 "$file" 2>/dev/null) in
              '#!/bin/sh'* | '#!/usr/bin/env sh'* | '#!/bin/bash'* | '#!/usr/bin/env bash'*) echo "$file" ;;
              esac
          done | sort)
[ -n "$scripts" ] || { echo "no shell script found in $2" >&2; exit 1; }
printf '%s\n' "$scripts" | xargs "$shellcheck"
echo "$(echo "$scripts" | wc -l) shell scripts pass shellcheck"
