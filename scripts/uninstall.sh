#!/usr/bin/env bash
# Removes what `make install` put on the system, as listed in the install
# manifest that cmake wrote, and the program's own folders once they are
# empty. The manifest holds the paths without DESTDIR: give the same DESTDIR
# as to the install.
set -euo pipefail

manifest=${1:?usage: [DESTDIR=...] uninstall.sh INSTALL_MANIFEST}
destdir=${DESTDIR:-}
if [[ ! -f "$manifest" ]]; then
  echo "kelvora: nothing to uninstall: $manifest is missing (make install writes it)" >&2
  exit 1
fi
removed=0
# cmake ends the last line without a newline.
while IFS= read -r file || [[ -n "$file" ]]; do
  [[ -n "$file" ]] || continue
  path="$destdir$file"
  if [[ -e "$path" || -L "$path" ]]; then
    rm -f -- "$path"
    removed=$((removed + 1))
  fi
  dir=$(dirname -- "$path")
  if [[ "$(basename -- "$dir")" == kelvora && -d "$dir" ]]; then
    rmdir --ignore-fail-on-non-empty -- "$dir"
  fi
done <"$manifest"
echo "kelvora: removed $removed files listed in $manifest from ${destdir:-/}"
