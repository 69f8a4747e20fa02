#!/usr/bin/env bash
# Builds the Debian package from a copy of the working tree (the files git
# tracks or would track; every file but the build folders without git) in
# OUT/kelvora-VERSION/, since dpkg-buildpackage writes the package next to
# the tree it builds. Then lintian checks it. The terminal gets a line per
# step, the package's path and lintian's verdict; the build's own output
# goes to OUT/build.log, and its last lines are shown when it fails.
#
#   scripts/build-deb.sh SOURCE OUT [JOBS]
#
# DEB_BUILD_OPTIONS is passed on (nocheck: no tests); JOBS, when it names
# no parallel=, is how many jobs the build runs.
set -euo pipefail
source_dir=$(realpath "${1:?usage: build-deb.sh SOURCE OUT [JOBS]}")
out=${2:?usage: build-deb.sh SOURCE OUT [JOBS]}
jobs=${3:-$(nproc 2>/dev/null || echo 2)}

say() { printf 'kelvora: %s\n' "$*"; }
fail() { printf 'kelvora: %s\n' "$*" >&2; exit 1; }

version=$(sed -n 's/^project(kelvora VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ -n "$version" ]] || fail "no version in $source_dir/CMakeLists.txt"
for tool in dpkg-buildpackage dh fakeroot lintian; do
  command -v "$tool" >/dev/null 2>&1 || fail "no $tool here; make deb installs it"
done

mkdir -p -- "$out"
out=$(realpath -- "$out")
tree="$out/kelvora-$version"
log="$out/build.log"
# What an earlier build left: its tree and its results.
rm -rf -- "$tree"
rm -f -- "$out"/kelvora_* "$out"/kelvora-dbgsym_* "$log"
mkdir -- "$tree"

if [[ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" == "$source_dir" ]]; then
  # Deleted but not yet committed: not in the working tree, not copied.
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -e "$file" || -L "$file" ]] && printf '%s\0' "$file"; done |
    tar -c --null -T - -f -) | tar -x -C "$tree"
else
  (cd "$source_dir" && tar -c --exclude='./build*' --exclude=node_modules --exclude=KELVORA4.DAT \
    --exclude='./kelvora-*.tar.gz' -f - .) | tar -x -C "$tree"
fi

options=${DEB_BUILD_OPTIONS:-}
[[ " $options " == *" parallel="* ]] || options="${options:+$options }parallel=$jobs"
say "building the Debian package in $tree (DEB_BUILD_OPTIONS=$options; its output: $log)"
if ! (cd "$tree" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc -b) </dev/null >"$log" 2>&1; then
  printf '%s\n' "$(tail -n 25 "$log" | sed 's/^/  /')"
  fail "the package build failed (all of it in $log)"
fi

changes=$(ls "$out"/kelvora_"$version"-*.changes)
deb=$(ls "$out"/kelvora_"$version"-*_*.deb)
say "checking $(basename "$changes") with lintian"
lintian --fail-on error,warning "$changes" >"$out/lintian.txt" 2>&1 && clean=true || clean=false
sed 's/^/  /' "$out/lintian.txt"
say "the package: $deb"
$clean || fail "lintian: errors or warnings above"
say "lintian: no errors and no warnings"
