#!/usr/bin/env bash
# The window's start to its first frame as a user meets it the first time:
# a fresh user (uid 65534 when run as root; otherwise a fresh HOME) whose
# ~/.cache is empty, on a desktop of its own (Xvfb with openbox). The
# binaries take turns, RUNS runs each; printed: each one's median and its
# ratio to the first one's.
#
# STALE_FONTS=1 adds a font folder that fontconfig's system index does not
# cover, as after a package changed one behind fontconfig's back: a lookup
# that builds fontconfig's index reads all of it first, into the user's
# ~/.cache.
#
#   bench/first_frame.sh RUNS BINARY [BINARY...]
set -euo pipefail
runs=${1:?usage: first_frame.sh RUNS BINARY [BINARY...]}
shift
bins=()
for bin in "$@"; do bins+=("$(realpath "$bin")"); done
[[ ${#bins[@]} -gt 0 ]] || { echo "usage: first_frame.sh RUNS BINARY [BINARY...]" >&2; exit 2; }
for tool in Xvfb openbox wmctrl cc; do
  command -v "$tool" >/dev/null || { echo "first_frame: $tool is missing" >&2; exit 1; }
done

as_user=()
[[ $(id -u) -ne 0 ]] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-first-frame-XXXXXX")
chmod 755 "$work"
xpid= wmpid=
cleanup() {
  [[ -n $wmpid ]] && kill "$wmpid" 2>/dev/null
  [[ -n $xpid ]] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"${as_user[@]}" test -x "$work" || { echo "first_frame: the user cannot reach $work" >&2; exit 1; }
cc -shared -fPIC -O2 -o "$work/shim.so" "$(dirname "$0")/first_frame_shim.c" -ldl

fonts=()
if [[ -n ${STALE_FONTS:-} ]]; then
  mkdir "$work/stale"
  cp /usr/share/fonts/X11/misc/*.pcf.gz "$work/stale/"
  printf '%s\n' '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">' \
    "<fontconfig><include>/etc/fonts/fonts.conf</include><dir>$work/stale</dir></fontconfig>" >"$work/fonts.conf"
  fonts=(FONTCONFIG_FILE="$work/fonts.conf")
fi

exec 5< <(Xvfb -displayfd 1 -screen 0 1920x1200x24 -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
read -r _ xpid <&5
read -r number <&5
export DISPLAY=:$number
HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache openbox --sm-disable >/dev/null 2>&1 &
wmpid=$!
i=0; until wmctrl -m >/dev/null 2>&1; do i=$((i + 1)); ((i < 500)) || exit 1; sleep 0.02; done

for b in "${!bins[@]}"; do : >"$work/times.$b"; done
for run in $(seq "$runs"); do
  for b in "${!bins[@]}"; do
    home="$work/home-$run-$b"
    mkdir -p "$home"
    [[ ${#as_user[@]} -eq 0 ]] || chown 65534:65534 "$home"
    start=$EPOCHREALTIME
    (cd "$home" && exec env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME="$home" ${fonts[@]+"${fonts[@]}"} \
       KELVORA_FIRST_FRAME="$home/first" LD_PRELOAD="$work/shim.so" \
       "${as_user[@]}" "${bins[$b]}" --window --scale 2 --sound off >/dev/null 2>"$home/err") &
    pid=$!
    i=0; until [[ -s "$home/first" ]]; do
      i=$((i + 1))
      ((i < 5000)) && kill -0 "$pid" 2>/dev/null || { echo "first_frame: no frame: $(cat "$home/err")" >&2; exit 1; }
      sleep 0.002
    done
    echo "$(cat "$home/first") $start" | awk '{printf "%.1f\n", ($1 - $2) * 1000}' >>"$work/times.$b"
    kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  done
done

. "$(dirname "$(realpath "$0")")/../scripts/median.sh"
echo "kelvora: start to the first frame, a fresh user with an empty ~/.cache; $runs runs each, in turns${STALE_FONTS:+; a font folder outside the system font index}"
first=$(median <"$work/times.0")
for b in "${!bins[@]}"; do
  m=$(median <"$work/times.$b")
  printf '%-60s %8s ms  %6s\n' "${bins[$b]}" "$m" "$(awk -v a="$m" -v f="$first" 'BEGIN {printf "%.2fx", a / f}')"
done
