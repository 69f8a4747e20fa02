#!/usr/bin/env bash
# Installs the program built in BUILD under DESTDIR/PREFIX and remembers, for
# that destination alone, every file it put there and every folder it made:
# `make uninstall` with the same PREFIX and DESTDIR takes exactly those away
# again, whatever was installed elsewhere in between.
#
#   scripts/install.sh BUILD PREFIX [DESTDIR]
#
# Without the rights to write there it says so in one line and installs
# nothing.
set -euo pipefail
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/install-common.sh"

build=${1:?usage: install.sh BUILD PREFIX [DESTDIR]}
prefix=${2:?usage: install.sh BUILD PREFIX [DESTDIR]}
destdir=$(from_root "${3:-}")
root=$(destination "$prefix" "$destdir")

# The nearest folder that exists must take new entries.
writable_from=$root
while [[ ! -e "$writable_from" ]]; do writable_from=$(dirname -- "$writable_from"); done
if [[ ! -w "$writable_from" ]]; then
  fail "cannot write to $writable_from; run make install as root or with sudo"
fi

echo "kelvora: installing into $root"
output=$(mktemp "${TMPDIR:-/tmp}/kelvora-install.XXXXXX")
trial=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-install-trial.XXXXXX")
trap 'rm -f "$output"; rm -rf "$trial"' EXIT

# The folders this install makes: those on the way to its files that are not
# there yet, as a trial install into a scratch folder shows them.
new_folders=()
if DESTDIR="$trial" cmake --install "$build" --prefix "$prefix" >/dev/null 2>&1; then
  while IFS= read -r folder; do
    folder="$destdir${folder#"$trial"}"
    while [[ ! -e "$folder" && "$folder" == /?* ]]; do
      new_folders+=("$folder")
      folder=$(dirname -- "$folder")
    done
  done < <(find "$trial" -mindepth 1 \( -type f -o -type l \) -printf '%h\n' | sort -u)
fi
installed=true
DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" >"$output" 2>&1 || installed=false

# cmake names each file as it installs it, DESTDIR included. The files that
# are there now join the destination's list, also after a failure half-way,
# so that make uninstall can take away what did get installed; so do the
# folders made, each with a slash at its end.
manifest=$(manifest_for "$build" "$root")
mkdir -p -- "$(dirname -- "$manifest")"
{
  [[ -f "$manifest" ]] && cat -- "$manifest"
  sed -n -E 's/^-- (Installing|Up-to-date): //p' "$output" | while IFS= read -r file; do
    [[ -e "$file" || -L "$file" ]] && printf '%s\n' "$file"
  done
  for folder in ${new_folders[@]+"${new_folders[@]}"}; do
    [[ -d "$folder" ]] && printf '%s/\n' "$folder"
  done
} | sort -u >"$manifest.new"
mv -- "$manifest.new" "$manifest"
[[ -s "$manifest" ]] || rm -f -- "$manifest"

if ! $installed; then
  if grep -q -E 'Permission denied|administrative privileges' "$output"; then
    fail "cannot write under $root; run make install as root or with sudo"
  fi
  # The pieces of cmake's message, on one line.
  reason=$(grep -v -E '^-- ' "$output" | sed -e 's/^ *//' -e '/^$/d' | tr '\n' ' ' | sed 's/ *$//')
  fail "the install stopped: ${reason:-cmake --install failed}"
fi
echo "kelvora: installed $(grep -c -v '/$' "$manifest") files; make uninstall$(make_arguments "$prefix" "$destdir") removes them"
