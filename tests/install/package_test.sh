#!/usr/bin/env bash
# The Debian package as make deb builds it: debian/changelog's version is
# the one in CMakeLists.txt; the .deb holds exactly the program, its
# modules, the manual page, the menu entry, the icons, the documents and
# lintian's overrides, where Debian keeps them; the program runs from the unpacked package and
# finds its modules there; lintian has no error and no warning.
# Skipped (77) where the packaging tools are not installed, and inside the
# package's own build.
set -euo pipefail
source_dir=$(realpath "${1:?source folder}")

version=$(sed -n 's/^project(kelvora VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
changelog=$(sed -n '1s/^kelvora (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
if [[ "${changelog%-*}" != "$version" ]]; then
  echo "FAILED: debian/changelog's first entry is $changelog, CMakeLists.txt's version $version" >&2
  exit 1
fi
if [[ -n "${KELVORA_PACKAGE_BUILD:-}" ]]; then
  echo "skipped: in a package build (KELVORA_PACKAGE_BUILD), which builds no package inside itself"
  exit 77
fi
for tool in dpkg-buildpackage dh fakeroot lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: no $tool here (make deb installs the packaging tools)"
    exit 77
  fi
done

. "$(dirname "$(realpath "$0")")/../checks.sh"

# The tests already ran in this build: the package's build skips them.
# A make of its own, with four jobs: the other tests run meanwhile.
if ! env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS DEB_BUILD_OPTIONS=nocheck \
     bash "$source_dir/scripts/build-deb.sh" "$source_dir" "$work/out" 4 >"$work/said" 2>&1 </dev/null; then
  cat "$work/said"
  echo "FAILED: the package build or lintian" >&2
  exit 1
fi
check grep -q -x "kelvora: lintian: no errors and no warnings" "$work/said"
check bash -c '! grep -q "^  [EW]: " "$1"' _ "$work/said"
deb=$(ls "$work"/out/kelvora_"$changelog"_*.deb)
check grep -q -x -F "kelvora: the package: $deb" "$work/said"

expected=(
  usr/bin/kelvora
  usr/lib/kelvora/kelvora-picture.so
  usr/lib/kelvora/kelvora-sdl.so
  usr/share/applications/kelvora.desktop
  usr/share/doc/kelvora/README.md.gz
  usr/share/doc/kelvora/changelog.Debian.gz
  usr/share/doc/kelvora/copyright
  usr/share/lintian/overrides/kelvora
  usr/share/man/man1/kelvora.1.gz
)
for size in 32 48 64 96 192; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/kelvora.png"); done
# Every entry but the folders, by name.
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort)
check test "$listed" = "$(printf '%s\n' "${expected[@]}" | sort)"
check bash -c '! dpkg-deb -c "$1" | grep -q " \./usr/local"' _ "$deb"

check test "$(dpkg-deb -f "$deb" Package Version | tr '\n' ' ')" = "Package: kelvora Version: $changelog "
check bash -c 'dpkg-deb -f "$1" Depends | grep -q "libsdl2-2.0-0"' _ "$deb"
check test "$(dpkg-deb -f "$deb" Recommends)" = "xfonts-shinonome"

# Unpacked as apt would, the program is the project's version and finds
# its picture module from /usr/bin.
dpkg-deb -x "$deb" "$work/root"
check test "$("$work/root/usr/bin/kelvora" --version)" = "kelvora $version"
check bash -c 'cd "$2" && "$1" --headless --screenshot title.png </dev/null >/dev/null 2>&1; test -s title.png' \
  _ "$work/root/usr/bin/kelvora" "$work"

finish "package"
