#!/usr/bin/env bash
# Installs whatever the build still lacks from Debian's packages: directly as
# root, else through sudo when it works without a password. apt's and dpkg's
# own output goes to a log file; the terminal gets one short line per step and
# the errors (on standard output); a failure ends with one line on standard
# error that names what is missing and the one command to run.
# Elsewhere it names what is missing and stops.
# Packages named as arguments are wanted too (make fuzz: clang and its runtime).
set -euo pipefail

packages=(cmake make g++ pkg-config libgtest-dev libncurses-dev libvterm-dev libsdl2-dev
          libfreetype-dev libpng-dev libbenchmark-dev xfonts-shinonome groff-base python3 time "$@")

say() { printf 'kelvora: %s\n' "$*"; }
fail() { printf 'kelvora: %s\n' "$*" >&2; exit 1; }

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

  command_line="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true >/dev/null 2>&1; then
    as_root=(sudo -n)
  else
    fail "the build needs packages that are missing; as root (or with sudo) run: $command_line"
  fi
  apt() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@" </dev/null >>"$log" 2>&1; }

  root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  log="$root_dir/build/install-deps.log"
  if ! { mkdir -p "$root_dir/build" && : >"$log"; } 2>/dev/null; then
    log=$(mktemp "${TMPDIR:-/tmp}/kelvora-install-deps.XXXXXX.log")
  fi
  started=$SECONDS
  say "installing ${#missing[@]} build packages: ${missing[*]} (apt's output: $log)"

  updated=false
  update_lists() {
    say "updating the package lists"
    apt apt-get update || { show_errors; fail "apt-get update failed; fix the cause and run: $command_line"; }
    updated=true
  }
  unknown=$(unknown_packages "${missing[@]}")
  if [[ -n "$unknown" ]]; then update_lists; unknown=$(unknown_packages "${missing[@]}"); fi
  [[ -z "$unknown" ]] || fail "no package ${unknown% } in the package lists (see $log); check /etc/apt/sources.list*, then run: $command_line"

  install() { apt apt-get install -y -q --no-install-recommends "${missing[@]}"; }
  say "installing"
  if ! install; then
    # Stale lists name files the mirror no longer has: fetch them and try once more.
    $updated && { show_errors; fail "apt-get install failed; fix the cause and run: $command_line"; }
    update_lists
    say "installing again"
    install || { show_errors; fail "apt-get install failed; fix the cause and run: $command_line"; }
  fi
  still=()
  for p in "${missing[@]}"; do installed "$p" || still+=("$p"); done
  [[ ${#still[@]} -eq 0 ]] || fail "still missing after apt-get install: ${still[*]} (see $log)"
  set_up=$(grep -c '^Setting up ' "$log" || true)
  say "installed ${#missing[@]} build packages, $set_up packages with their dependencies, in $((SECONDS - started)) s"
  exit 0
fi

# Not a Debian-like system: check the tools and libraries and name what is missing.
missing=()
for tool in cmake make c++ pkg-config; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if command -v pkg-config >/dev/null 2>&1; then
  for module in ncursesw vterm sdl2 gtest freetype2 libpng benchmark; do
    pkg-config --exists "$module" || missing+=("$module (development files)")
  done
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Cannot build Kelvora, missing: ${missing[*]}" >&2
  exit 1
fi
