#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with the prefix /usr and checks
# that every file lands where a Debian system keeps it, that the installed
# program and man page work, and that the uninstall script takes it all away.
set -euo pipefail
build=${1:?build folder}
source_dir=${2:?source folder}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
check() { if ! "$@"; then echo "FAILED: $*" >&2; failures=$((failures + 1)); fi; }

# A component of its own, so the user's install_manifest.txt is left alone.
DESTDIR="$stage" cmake --install "$build" --prefix /usr --component kelvora >/dev/null
manifest="$build/install_manifest_kelvora.txt"

expected=(
  usr/bin/kelvora
  usr/lib/kelvora/kelvora-picture.so
  usr/lib/kelvora/kelvora-sdl.so
  usr/share/man/man1/kelvora.1
  usr/share/doc/kelvora/README.md
  usr/share/applications/kelvora.desktop
)
for file in "${expected[@]}"; do check test -f "$stage/$file"; done
check test -x "$stage/usr/bin/kelvora"
actual=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
check test "$actual" = "$(printf '%s\n' "${expected[@]}" | sort)"

# The installed program runs from its new place.
check bash -c '"$1" --help | grep -q KELVORA4.DAT' _ "$stage/usr/bin/kelvora"

# The page formats without a single warning and shows its sections.
page_file="$stage/usr/share/man/man1/kelvora.1"
check test -z "$(groff -K utf8 -Tutf8 -man -ww -z "$page_file" 2>&1)"
page=$(groff -K utf8 -Tutf8 -P-cbou -man "$page_file" 2>/dev/null)
for section in NAME SYNOPSIS OPTIONS KEYS FILES "EXIT STATUS" EXAMPLES; do
  check grep -q "^$section" <<<"$page"
done
# Every option of --help is on the page.
for option in $("$stage/usr/bin/kelvora" --help | grep -o -E -- '--[a-z]+' | sort -u); do
  check grep -q -- "$option" <<<"$page"
done

desktop="$stage/usr/share/applications/kelvora.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Exec=kelvora --window' 'Terminal=false' 'Categories=Game;'; do
  check grep -q -x -F "$line" "$desktop"
done

# The manifest lists the staged files, and uninstalling from it empties the stage.
check test "$(grep -c "" "$manifest")" -eq "${#expected[@]}"
DESTDIR="$stage" bash "$source_dir/scripts/uninstall.sh" "$manifest" >/dev/null
check test -z "$(find "$stage" -type f)"
check test ! -e "$stage/usr/share/doc/kelvora"
rm -f "$manifest"

[[ $failures -eq 0 ]] && echo "install layout: all checks passed"
exit $((failures > 0))
