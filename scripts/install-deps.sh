#!/usr/bin/env bash
# Installs the Debian packages a step still lacks: directly as root, else
# through sudo when it works without a password. apt's and dpkg's own output
# goes to a log file; the terminal gets one short line per step and the
# errors (on standard output); a failure ends with one line on standard
# error that names what is missing and the one command to run.
# Elsewhere it names what is missing and stops.
#
#   scripts/install-deps.sh [program] [test] [bench] [fuzz] [web]
#
# Each set is what one kind of work needs on top of the program's set: the
# program itself (make run, make install), the tests (make test), the
# benchmarks (make bench), the fuzz targets (make fuzz), the web page (make
# web). A new package is one word in its set; a new set is one NAME_packages
# line (and, for the lines the user reads, its purpose).
set -euo pipefail

# fontconfig: fc-cache, which makes the system's font index again after an
# install (see below).
program_packages=(cmake make g++ pkg-config libncurses-dev libsdl2-dev libfreetype-dev libfontconfig-dev
                  libpng-dev xfonts-shinonome fontconfig)
# The window's tests run it on a desktop of their own: a display, a window
# manager, keys typed and the window closed as a person does. locales: the
# terminal's test of a one-byte codeset builds that locale.
test_packages=(libgtest-dev libvterm-dev python3 groff-base man-db libx11-dev xvfb openbox xdotool wmctrl locales)
bench_packages=(libbenchmark-dev time python3)
fuzz_packages=(clang libclang-rt-14-dev)
deb_packages=(build-essential debhelper dpkg-dev fakeroot lintian)
# The web page and its tests in headless Chromium; npm only where no npm came
# with the Node.js installed (Debian's npm conflicts with a Node.js of its own).
web_packages=(emscripten chromium)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

# The same for a system without dpkg: what pkg-config knows them by.
program_modules=(ncursesw sdl2 freetype2 fontconfig libpng)
test_modules=(gtest vterm x11)
bench_modules=(benchmark)

say() { printf 'kelvora: %s\n' "$*"; }
fail() { printf 'kelvora: %s\n' "$*" >&2; exit 1; }

# What the packages are for, in the lines the user reads.
declare -A purpose=([program]="the program" [test]="the tests" [bench]="the benchmarks" [fuzz]="fuzzing"
                    [web]="the web page")

sets=(program)
for set in "$@"; do
  declare -p "${set}_packages" >/dev/null 2>&1 || fail "install-deps.sh: no package set '$set'"
  [[ "$set" == program ]] || sets+=("$set")
done
packages=()
modules=()
for set in "${sets[@]}"; do
  declare -n set_packages="${set}_packages"
  packages+=("${set_packages[@]}")
  if declare -p "${set}_modules" >/dev/null 2>&1; then
    declare -n set_modules="${set}_modules"
    modules+=("${set_modules[@]}")
  fi
done
for_what=${purpose[${sets[-1]}]:-make ${sets[-1]}}

installed() {
  local status
  status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]]
}

# Packages the lists do not know (none at all before the first apt-get update).
unknown_packages() {
  local p
  for p in "$@"; do
    apt-cache show --no-all-versions "$p" >/dev/null 2>&1 || printf '%s ' "$p"
  done
}

# The errors of the last apt step, else its last lines.
show_errors() {
  local errors
  errors=$(grep -E '^(E|Err):' "$log" | tail -n 8 || true)
  [[ -n "$errors" ]] || errors=$(tail -n 8 "$log")
  printf '%s\n' "$errors" | sed 's/^/  /'
}

if command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  missing=()
  for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && exit 0

  # The command as the user can run it: with sudo before each part where
  # the user is not root and has sudo. It ends as an install here does, with
  # fontconfig's system index made again.
  command_line="apt-get update && apt-get install --no-install-recommends -y ${missing[*]} && fc-cache --system-only"
  if [[ $(id -u) -ne 0 ]] && command -v sudo >/dev/null 2>&1; then
    command_line="sudo apt-get update && sudo apt-get install --no-install-recommends -y ${missing[*]}"
    command_line+=" && sudo fc-cache --system-only"
  fi
  if [[ $(id -u) -eq 0 ]]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true >/dev/null 2>&1; then
    as_root=(sudo -n)
  elif command -v sudo >/dev/null 2>&1; then
    fail "packages for $for_what are missing; run: $command_line"
  else
    fail "packages for $for_what are missing; as root run: $command_line"
  fi
  apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@" </dev/null >>"$log" 2>&1; }

  root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  log="$root_dir/build/install-deps.log"
  if ! { mkdir -p "$root_dir/build" && : >"$log"; } 2>/dev/null; then
    log=$(mktemp "${TMPDIR:-/tmp}/kelvora-install-deps.XXXXXX.log")
  fi
  started=$SECONDS
  say "installing ${#missing[@]} packages for $for_what: ${missing[*]} (apt's output: $log)"

  updated=false
  update_lists() {
    say "$1"
    apt apt-get update || { show_errors; fail "apt-get update failed; fix the cause and run: $command_line"; }
    updated=true
  }
  unknown=$(unknown_packages "${missing[@]}")
  if [[ -n "$unknown" ]]; then
    update_lists "updating the package lists"
    unknown=$(unknown_packages "${missing[@]}")
  fi
  [[ -z "$unknown" ]] || fail "no package ${unknown% } in the package lists (see $log); check /etc/apt/sources.list*, then run: $command_line"

  install() { apt apt-get install -y -q --no-install-recommends "${missing[@]}"; }
  if ! install; then
    # Stale lists name files the mirror no longer has: fetch them and try once more.
    $updated && { show_errors; fail "apt-get install failed; fix the cause and run: $command_line"; }
    update_lists "the package lists are out of date: updating them and installing again"
    install || { show_errors; fail "apt-get install failed; fix the cause and run: $command_line"; }
  fi
  still=()
  for p in "${missing[@]}"; do installed "$p" || still+=("$p"); done
  [[ ${#still[@]} -eq 0 ]] || fail "still missing after apt-get install: ${still[*]} (see $log)"
  set_up=$(grep -c '^Setting up ' "$log" || true)
  # fontconfig's trigger may have run before another package's set-up
  # changed a font folder: its system index is made again, as root, so that
  # no user's first font lookup (openbox's in the window tests, say) rebuilds
  # it in their own cache, for seconds.
  if command -v fc-cache >/dev/null 2>&1 &&
     ! "${as_root[@]}" fc-cache --system-only </dev/null >>"$log" 2>&1; then
    say "fc-cache failed (see $log): each user's first window may take seconds"
  fi
  say "installed the ${#missing[@]} packages and their dependencies, $set_up packages, in $((SECONDS - started)) s"
  exit 0
fi

# Not a Debian-like system: check the tools and libraries and name what is missing.
missing=()
for tool in cmake make c++ pkg-config; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if command -v pkg-config >/dev/null 2>&1; then
  for module in "${modules[@]}"; do
    pkg-config --exists "$module" || missing+=("$module (development files)")
  done
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "kelvora: $for_what needs what is missing here: ${missing[*]}" >&2
  exit 1
fi
