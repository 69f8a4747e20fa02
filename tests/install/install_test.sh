#!/usr/bin/env bash
# make install into two destinations (a staged /usr and a second prefix),
# then make uninstall for each: every file lands where a Debian system keeps
# it, the installed program runs from its new place, each uninstall takes
# away its own destination's files whatever was installed after it, and the
# folders the install made, never one that was there before; without the
# rights to write there make install says so in one line.
set -euo pipefail
build=$(realpath "${1:?build folder}")
source_dir=$(realpath "${2:?source folder}")

. "$(dirname "$(realpath "$0")")/../checks.sh"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
# A make of its own: none of the make that may have started the tests.
kelvora_make() { env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make -C "$source_dir" BUILD="$build" "$@" </dev/null; }

expected=(
  usr/bin/kelvora
  usr/lib/kelvora/kelvora-picture.so
  usr/lib/kelvora/kelvora-sdl.so
  usr/share/man/man1/kelvora.1
  usr/share/doc/kelvora/README.md
  usr/share/applications/kelvora.desktop
)
icon_sizes=(32 48 64 96 192)
for size in "${icon_sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/kelvora.png"); done
files_under() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }

first="$work/stage"
second="$work/opt/kelvora-test"
kelvora_make install PREFIX=/usr DESTDIR="$first" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
check test "$(files_under "$first")" = "$(printf '%s\n' "${expected[@]}" | sort)"
check test -x "$first/usr/bin/kelvora"
check grep -q "make uninstall PREFIX=/usr DESTDIR=$first removes them" "$work/out"
mkdir -p "$second/share/applications"  # there before the install
kelvora_make install PREFIX="$second" >"$work/out" 2>&1 || { cat "$work/out"; exit 1; }
check test "$(files_under "$second")" = "$(printf '%s\n' "${expected[@]}" | sed 's|^usr/||' | sort)"

# The installed program runs from its new place and finds its modules there.
check bash -c '"$1" --help | grep -q KELVORA4.DAT' _ "$first/usr/bin/kelvora"
check bash -c 'cd "$2" && "$1" --headless --screenshot title.png </dev/null >/dev/null 2>&1; test -s title.png' \
  _ "$second/bin/kelvora" "$work"

desktop="$first/usr/share/applications/kelvora.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Exec=kelvora --window' 'Icon=kelvora' 'Terminal=false' \
            'Categories=Game;'; do
  check grep -q -x -F "$line" "$desktop"
done
# Each icon a PNG of its folder's size, square.
for size in "${icon_sizes[@]}"; do
  icon="$first/usr/share/icons/hicolor/${size}x${size}/apps/kelvora.png"
  check test "$(od -A n -t x1 -j 1 -N 3 "$icon" | tr -d ' ')" = 504e47
  check test "$(od -A n -t u1 -j 16 -N 8 "$icon" | tr -s ' ')" = " 0 0 0 $size 0 0 0 $size"
done

# The first destination is uninstalled after the second was installed: its
# own files go, the second's stay, and the other way round.
kelvora_make uninstall PREFIX=/usr DESTDIR="$first" >"$work/out" 2>&1 || { cat "$work/out"; failures=$((failures + 1)); }
check grep -q "removed ${#expected[@]} files from $first/usr" "$work/out"
check test -z "$(find "$first" -type f)"
check test ! -e "$first/usr/lib/kelvora"
check test ! -e "$first/usr/share/doc/kelvora"
check test ! -e "$first"
check test "$(files_under "$second" | grep -c '')" -eq "${#expected[@]}"
kelvora_make uninstall PREFIX="$second" >"$work/out" 2>&1 || { cat "$work/out"; failures=$((failures + 1)); }
check test -z "$(find "$second" -type f)"
check test "$(cd "$second" && find . -mindepth 1 | sort | tr '\n' ' ')" = "./share ./share/applications "
# Uninstalled already: said so, nothing else removed.
set +e
kelvora_make uninstall PREFIX="$second" >"$work/out" 2>&1
status=$?
set -e
check test "$status" -ne 0
check grep -q "nothing to uninstall from $second" "$work/out"

# Without the rights to write there: one line, nothing installed. Root may
# write anywhere, so it runs as an ordinary user, in a folder of its own
# with the scripts copied in: TMPDIR and the source tree may be closed to it.
as_user=()
user_folder=$work
if [[ $(id -u) -eq 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  user_folder=""
  for base in "$(dirname -- "$work")" /tmp /var/tmp /dev/shm; do
    if "${as_user[@]}" test -x "$base" 2>/dev/null; then
      user_folder=$(mktemp -d "$base/kelvora-install-user.XXXXXX") && break
    fi
  done
  [[ -n "$user_folder" ]] || { echo "FAILED: no folder that uid 65534 can reach" >&2; exit 1; }
  trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work" "$user_folder"' EXIT
  chmod 755 "$user_folder"
fi
mkdir -p "$user_folder/scripts"
cp "$source_dir/scripts/install.sh" "$source_dir/scripts/install-common.sh" "$user_folder/scripts/"
locked="$user_folder/locked"
mkdir -p "$locked"
chmod 555 "$locked"
set +e
(cd "$user_folder" && "${as_user[@]}" bash scripts/install.sh "$build" /usr "$locked") >"$work/out" 2>"$work/err"
status=$?
set -e
if [[ $status -eq 126 || $status -eq 127 ]]; then
  echo "FAILED: the ordinary user cannot run the install script in $user_folder" >&2
  failures=$((failures + 1))
else
  check test "$status" -eq 1
  check test -z "$(cat "$work/out")"
  check test "$(cat "$work/err")" = "kelvora: cannot write to $locked; run make install as root or with sudo"
  check test -z "$(find "$locked" -mindepth 1)"
fi

finish "install"
