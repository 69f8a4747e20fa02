#!/usr/bin/env bash
# Runs the build-package installer against stand-ins for dpkg-query,
# apt-cache, apt-get, fc-cache, sudo and id, and checks what the user sees:
# nothing when all is there, one line without the rights to install whose
# command works as printed, short steps with apt's noise kept in the log,
# the package lists fetched when they lack a package, and fontconfig's
# system index made again as root after an install.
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
# apt-get and fc-cache as root only: the user's own uid 0, or through sudo.
cat >"$work/stubs/apt-get" <<'STUB'
#!/bin/bash
[[ "$STUB_UID" == 0 || -n "${STUB_AS_ROOT:-}" ]] || { echo "E: Could not open lock file - are you root?"; exit 100; }
echo "apt-get $*" >>"$STUB_STATE/calls"
[[ "$DEBIAN_FRONTEND" == noninteractive || -n "${STUB_PRINTED:-}" ]] || { echo "E: frontend"; exit 100; }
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
cat >"$work/stubs/fc-cache" <<'STUB'
#!/bin/bash
[[ "$STUB_UID" == 0 || -n "${STUB_AS_ROOT:-}" ]] || { echo "fc-cache: cannot write the system cache"; exit 1; }
echo "fc-cache $*" >>"$STUB_STATE/calls"
STUB
# Without -n, the password is taken as typed at the terminal.
cat >"$work/stubs/sudo" <<'STUB'
#!/bin/bash
if [[ "$1" == -n ]]; then
  shift
  [[ "$STUB_SUDO" == nopass ]] || { echo "sudo: a password is required" >&2; exit 1; }
fi
STUB_AS_ROOT=1 "$@"
STUB
chmod +x "$work/stubs/"*

program_packages="cmake make g++ pkg-config libncurses-dev libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev xfonts-shinonome fontconfig"
test_packages="libgtest-dev libvterm-dev python3 groff-base man-db libx11-dev xvfb openbox xdotool wmctrl locales"
sets=""  # the installer's arguments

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
    bash "$work/tree/scripts/install-deps.sh" $sets >"$work/out" 2>"$work/err" </dev/null
  status=$?
  set -e
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  label=$name
}
expect() { eval "$1" || fail "$label: $1 (status $status; out: $out; err: $err)"; }

run "all there" 1000 none no $program_packages
expect '[[ $status -eq 0 && -z "$out" && -z "$err" ]]'
expect '[[ ! -e "$state/calls" ]]'

# Without the rights to install: one line with the command to run, which
# works as printed: with sudo, sudo before each half; without, as root.
for sudo in none password; do
  run "user, sudo: $sudo" 1000 $sudo yes make g++
  expect '[[ $status -eq 1 && -z "$out" ]]'
  expect '[[ $(grep -c "" <<<"$err") -eq 1 ]]'
  expect '[[ "$err" != *libgtest-dev* && "$err" != *Installing* && "$err" != *sudo:* ]]'
  expect '[[ ! -e "$state/calls" ]]'
  missing="cmake pkg-config libncurses-dev libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev xfonts-shinonome fontconfig"
  if [[ $sudo == none ]]; then
    expect '[[ "$err" == "kelvora: packages for the program are missing; as root run: apt-get update && apt-get install --no-install-recommends -y $missing && fc-cache --system-only" ]]'
    printed_uid=0 path="$work/nosudo:$work/tools"
  else
    expect '[[ "$err" == "kelvora: packages for the program are missing; run: sudo apt-get update && sudo apt-get install --no-install-recommends -y $missing && sudo fc-cache --system-only" ]]'
    printed_uid=1000 path="$work/stubs:$work/tools"
  fi
  command=${err#*run: }
  PATH="$path" STUB_STATE="$state" STUB_UID=$printed_uid STUB_SUDO=$sudo STUB_PRINTED=1 bash -c "$command" \
    >"$work/printed" 2>&1 && printed=0 || printed=$?
  expect '[[ $printed -eq 0 ]] || { cat "$work/printed" >&2; false; }'
  expect '[[ "$(tail -n1 "$state/calls")" == "fc-cache --system-only" ]]'
  PATH="$path" STUB_STATE="$state" STUB_UID=1000 STUB_SUDO=$sudo bash "$work/tree/scripts/install-deps.sh" \
    >"$work/out" 2>"$work/err" </dev/null && status=0 || status=$?
  out=$(cat "$work/out"); err=$(cat "$work/err")
  expect '[[ $status -eq 0 && -z "$out" && -z "$err" ]]'
done

# Root on a fresh system: no package lists yet. The program's packages
# alone, one line a step.
run "root, no lists" 0 none no make
expect '[[ $status -eq 0 && -z "$err" ]]'
expect '[[ $(grep -c "" <<<"$out") -eq 3 && "$out" != *Unpacking* ]]'
expect '! grep -q -x "kelvora: installing" <<<"$out"'
expect '[[ "$(head -n1 "$state/calls")" == "apt-get update" ]]'
expect 'grep -q -- "--no-install-recommends" "$state/calls"'
expect '! grep -q -E "libgtest-dev|libvterm-dev|python3|libbenchmark-dev" "$state/calls"'
expect 'grep -q "^Setting up cmake-dep1" "$work/tree/build/install-deps.log"'
expect '[[ "$out" == *"installing 10 packages for the program: cmake g++"* ]]'
expect '[[ "$out" == *"installed the 10 packages and their dependencies, 30 packages, in "* ]]'
expect '[[ $(grep -c "" "$state/installed") -eq 11 ]]'
expect '[[ "$(tail -n1 "$state/calls")" == "fc-cache --system-only" ]]'

# The tests' packages come with the test set, and only with it.
sets=test
run "root, the tests" 0 none yes $program_packages
expect '[[ $status -eq 0 && -z "$err" && "$out" == *"11 packages for the tests"* ]]'
expect '[[ "$(head -n1 "$state/calls")" == "apt-get install -y -q --no-install-recommends $test_packages" ]]'
sets=""

# Password-less sudo, lists present: no update.
run "user, password-less sudo" 1000 nopass yes $program_packages
sed -i '/^xfonts-shinonome$/d' "$state/installed"
PATH="$work/stubs:$work/tools" STUB_STATE="$state" STUB_UID=1000 STUB_SUDO=nopass \
  bash "$work/tree/scripts/install-deps.sh" >"$work/out" 2>"$work/err" </dev/null && status=0 || status=$?
out=$(cat "$work/out"); err=$(cat "$work/err")
expect '[[ $status -eq 0 && -z "$err" && "$out" == *xfonts-shinonome* ]]'
expect '[[ "$(cat "$state/calls")" == "apt-get install -y -q --no-install-recommends xfonts-shinonome"$'"'"'\n'"'"'"fc-cache --system-only" ]]'

[[ $failures -eq 0 ]] && echo "install-deps: all checks passed"
exit $((failures > 0))
