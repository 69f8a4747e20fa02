#!/usr/bin/env bash
# Removes what `make install` put under DESTDIR/PREFIX, as listed for that
# destination when it was installed: the files, then the folders it made once
# they are empty again. A folder that was there before is never removed.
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

mapfile -t files < <(grep -v '/$' "$manifest" || true)
# Deepest first, so that a folder is empty of the install's folders too.
mapfile -t folders < <(grep '/$' "$manifest" | sed 's|/$||' | sort -r || true)
for file in ${files[@]+"${files[@]}"}; do
  if [[ -e "$file" || -L "$file" ]] && [[ ! -w "$(dirname -- "$file")" ]]; then
    fail "cannot remove files from $(dirname -- "$file"); run make uninstall as root or with sudo"
  fi
done
removed=0
for file in ${files[@]+"${files[@]}"}; do
  if [[ -e "$file" || -L "$file" ]]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
done
folders_removed=0
for folder in ${folders[@]+"${folders[@]}"}; do
  if [[ -d "$folder" && ! -L "$folder" ]] && rmdir -- "$folder" 2>/dev/null; then
    folders_removed=$((folders_removed + 1))
  fi
done
rm -f -- "$manifest"
echo "kelvora: removed $removed files from $root, and $folders_removed folders the install had made"
