#!/usr/bin/env bash
# Installs whatever the build still lacks from Debian's packages: directly as
# root, else through sudo. Elsewhere it names what is missing and stops.
set -euo pipefail

packages=(cmake make g++ pkg-config libgtest-dev libncurses-dev libvterm-dev libsdl2-dev
          libfreetype-dev libpng-dev libbenchmark-dev xfonts-shinonome)

if command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  missing=()
  for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && exit 0
  echo "Installing missing build packages: ${missing[*]}"
  if [[ $(id -u) -eq 0 ]]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "Missing packages: ${missing[*]}; install them as root (apt-get install ${missing[*]})." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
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
