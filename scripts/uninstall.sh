#!/usr/bin/env bash
# Removes what `make install` put under DESTDIR/PREFIX, as listed for that
# destination when it was installed, and the program's own folders once they
# are empty.
#
#   scripts/uninstall.sh BUILD PREFIX [DESTDIR]
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/install-common.sh"

build=${1:?usage: uninstall.sh BUILD PREFIX [DESTDIR]}
prefix=${2:?usage: uninstall.sh BUILD PREFIX [DESTDIR]}
destdir=$(from_root "${3:-}")
root=$(destination "$prefix" "$destdir")
manifest=$(manifest_for "$build" "$root")
if [[ ! -f "$manifest" ]]; then
  fail "nothing to uninstall from $root: no make install$(make_arguments "$prefix" "$destdir") is recorded in $build/"
fi

mapfile -t files <"$manifest"
for file in "${files[@]}"; do
  if [[ -e "$file" || -L "$file" ]] && [[ ! -w "$(dirname -- "$file")" ]]; then
    fail "cannot remove files from $(dirname -- "$file"); run make uninstall as root or with sudo"
  fi
done
removed=0
for file in "${files[@]}"; do
  if [[ -e "$file" || -L "$file" ]]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
  dir=$(dirname -- "$file")
  if [[ "$(basename -- "$dir")" == kelvora && -d "$dir" ]]; then
    rmdir --ignore-fail-on-non-empty -- "$dir"
  fi
done
rm -f -- "$manifest"
echo "kelvora: removed $removed files from $root"
