#!/usr/bin/env bash
# Runs the build-package installer against stand-ins for dpkg-query,
# apt-cache, apt-get, sudo and id, and checks what the user sees: nothing when
# all is there, one line without the rights to install, short steps with
# apt's noise kept in the log, and the package lists fetched when they lack a
# package.
set -euo pipefail
script=${1:?install-deps.sh}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# A source tree of its own, so the log lands there.
mkdir -p "$work/tree/scripts" "$work/tools" "$work/stubs"
cp "$script" "$work/tree/scripts/install-deps.sh"
for tool in bash env grep sed tail mkdir dirname mktemp cat touch head; do
  ln -s "$(command -v "$tool")" "$work/tools/$tool"
done

state="$work/state"
cat >"$work/stubs/dpkg-query" <<'STUB'
#!/bin/bash
grep -qx "${@: -1}" "$STUB_STATE/installed" 2>/dev/null && printf 'install ok installed'
exit 0
STUB
cat >"$work/stubs/apt-cache" <<'STUB'
#!/bin/bash
[[ -f "$STUB_STATE/lists" ]]
STUB
cat >"$work/stubs/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$STUB_STATE/calls"
[[ "$DEBIAN_FRONTEND" == noninteractive ]] || { echo "E: frontend"; exit 100; }
case "$1" in
  update) touch "$STUB_STATE/lists"; echo "Get:1 http://mirror bookworm InRelease";;
  install)
    [[ -f "$STUB_STATE/lists" ]] || { echo "E: Unable to locate package cmake"; exit 100; }
    for p in "$@"; do
      [[ "$p" == -* || "$p" == install ]] && continue
      for i in 1 2 3; do echo "Unpacking $p-dep$i ..."; echo "Setting up $p-dep$i ..."; done
      echo "$p" >>"$STUB_STATE/installed"
    done;;
esac
STUB
cat >"$work/stubs/id" <<'STUB'
#!/bin/bash
echo "$STUB_UID"
STUB
cat >"$work/stubs/sudo" <<'STUB'
#!/bin/bash
[[ "$1" == -n ]] || { echo "sudo: a terminal is required" >&2; exit 1; }
shift
[[ "$STUB_SUDO" == nopass ]] || { echo "sudo: a password is required" >&2; exit 1; }
"$@"
STUB
chmod +x "$work/stubs/"*

all_packages="cmake make g++ pkg-config libgtest-dev libncurses-dev libvterm-dev libsdl2-dev libfreetype-dev libpng-dev libbenchmark-dev xfonts-shinonome groff-base python3 time"

# run NAME UID SUDO(none|password|nopass) LISTS(yes|no) INSTALLED...
run() {
  local name=$1 uid=$2 sudo=$3 lists=$4
  shift 4
  rm -rf "$state" "$work/tree/build" && mkdir -p "$state"
  printf '%s\n' "$@" >"$state/installed"
  [[ $lists == yes ]] && touch "$state/lists"
  local path="$work/stubs:$work/tools"
  [[ $sudo == none ]] && { mkdir -p "$work/nosudo"; cp -p "$work/stubs/"* "$work/nosudo/"; rm "$work/nosudo/sudo"; path="$work/nosudo:$work/tools"; }
  set +e
  PATH="$path" STUB_STATE="$state" STUB_UID=$uid STUB_SUDO=$sudo \
    bash "$work/tree/scripts/install-deps.sh" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  set -e
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  label=$name
}
expect() { eval "$1" || fail "$label: $1 (status $status; out: $out; err: $err)"; }

run "all there" 1000 none no $all_packages
expect '[[ $status -eq 0 && -z "$out" && -z "$err" ]]'
expect '[[ ! -e "$state/calls" ]]'

for sudo in none password; do
  run "user, sudo: $sudo" 1000 $sudo yes make g++
  expect '[[ $status -eq 1 && -z "$out" ]]'
  expect '[[ $(grep -c "" <<<"$err") -eq 1 ]]'
  expect '[[ "$err" == *"apt-get update && apt-get install --no-install-recommends cmake pkg-config libgtest-dev"* ]]'
  expect '[[ "$err" != *Installing* && "$err" != *sudo:* ]]'
  expect '[[ ! -e "$state/calls" ]]'
done

# Root on a fresh system: no package lists yet.
run "root, no lists" 0 none no make
expect '[[ $status -eq 0 && -z "$err" ]]'
expect '[[ $(grep -c "" <<<"$out") -le 4 && "$out" != *Unpacking* ]]'
expect '[[ "$(head -n1 "$state/calls")" == "apt-get update" ]]'
expect 'grep -q -- "--no-install-recommends" "$state/calls"'
expect 'grep -q "^Setting up cmake-dep1" "$work/tree/build/install-deps.log"'
expect '[[ "$out" == *"42 packages with their dependencies"* ]]'
expect '[[ $(grep -c "" "$state/installed") -eq 15 ]]'

# Password-less sudo, lists present: no update.
run "user, password-less sudo" 1000 nopass yes $all_packages
sed -i '/^xfonts-shinonome$/d' "$state/installed"
PATH="$work/stubs:$work/tools" STUB_STATE="$state" STUB_UID=1000 STUB_SUDO=nopass \
  bash "$work/tree/scripts/install-deps.sh" >"$work/out" 2>"$work/err" </dev/null && status=0 || status=$?
out=$(cat "$work/out"); err=$(cat "$work/err")
expect '[[ $status -eq 0 && -z "$err" && "$out" == *xfonts-shinonome* ]]'
expect '[[ "$(cat "$state/calls")" == "apt-get install -y -q --no-install-recommends xfonts-shinonome" ]]'

[[ $failures -eq 0 ]] && echo "install-deps: all checks passed"
exit $((failures > 0))
