#!/usr/bin/env bash
# The window front end's cost beside the terminal's, whole processes as a
# person runs them: the window on a desktop of its own (Xvfb with openbox,
# keys typed by xdotool), the terminal in tmux, the same race (the tests'
# ten-runner example) typed into both. For each, medians over RUNS runs of:
#   - start to the first frame (window only: from the start of the process to
#     the first picture it sent to the display, seen by a preloaded shim);
#   - CPU per keystroke over the whole race (schedstat's run time);
#   - threads and resident memory at the another-race question;
#   - wake-ups (context switches) in IDLE_SECONDS at the blinking title, at
#     the still another-race question, and (window) minimised at the title.
#
# KEY_PAUSE=SECONDS types the keys one at a time with that pause after each,
# as a person types, instead of as fast as xdotool can.
#
#   bench/window_cost.sh [path/to/kelvora] [RUNS]      SCALE=2 IDLE_SECONDS=10
set -euo pipefail
bin=$(realpath "${1:-build/kelvora}")
runs=${2:-5}
idle=${IDLE_SECONDS:-10}
scale=${SCALE:-2}
for tool in Xvfb openbox xdotool wmctrl tmux cc; do
  command -v "$tool" >/dev/null || { echo "window_cost: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-window-cost-XXXXXX")
xpid= wmpid= sock=kelvora-window-cost-$$
cleanup() {
  [[ -n $wmpid ]] && kill "$wmpid" 2>/dev/null
  [[ -n $xpid ]] && kill "$xpid" 2>/dev/null
  tmux -L "$sock" kill-server 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The moment the process first sends a picture to the display.
cc -shared -fPIC -O2 -o "$work/shim.so" "$(dirname "$0")/first_frame_shim.c" -ldl

# The example race of the tests, then Y, as the terminal cost script types
# it; each line ends with Return ("R" below).
keys=$(grep -v '^#' "$(dirname "$0")/../tests/terminal/example_race.keys" | tr -d ' ')
keys=${keys//$'\n'/R}
nkeys=$((${#keys} + 1))
expected_log=$(cd "$work" && printf ' %s' "$(tr R '\n' <<<"$keys")" | "$bin" --headless --date 1996-03-10 >/dev/null 2>&1; wc -c <KELVORA4.DAT)
rm -f "$work/KELVORA4.DAT"

runtime() { cut -d' ' -f1 "/proc/$1/schedstat"; }
switches() { awk '/ctxt_switches/ {n += $2} END {print n}' "/proc/$1/status"; }
field() { awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status"; }
. "$(dirname "$(realpath "$0")")/../scripts/median.sh"
wakeups_in_idle() { local s; s=$(switches "$1"); sleep "$idle"; echo $(($(switches "$1") - s)); }
# Until the process has used no CPU for half a second (on a still screen).
settle() {
  local before after
  after=$(runtime "$1")
  while :; do before=$after; sleep 0.5; after=$(runtime "$1"); [[ $after == "$before" ]] && return; done
}
until_true() { local i=0; until "$@"; do i=$((i + 1)); ((i < 1500)) || { echo "window_cost: timed out: $*" >&2; exit 1; }; sleep 0.02; done; }
log_whole() { [[ -f "$1/KELVORA4.DAT" && $(wc -c <"$1/KELVORA4.DAT") -eq $expected_log ]]; }

# --- the window --------------------------------------------------------------
exec 5< <(Xvfb -displayfd 1 -screen 0 2560x1600x24 -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
read -r _ xpid <&5
read -r number <&5
export DISPLAY=:$number
HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache openbox --sm-disable >/dev/null 2>&1 &
wmpid=$!
until_true wmctrl -m >/dev/null 2>&1

type_in_window() {
  local rest=$1 chunk c
  if [[ -n ${KEY_PAUSE:-} ]]; then
    while [[ -n $rest ]]; do
      c=${rest:0:1}; rest=${rest:1}
      if [[ $c == R ]]; then xdotool key Return; else xdotool type -- "$c"; fi
      sleep "$KEY_PAUSE"
    done
    return
  fi
  while [[ -n $rest ]]; do
    chunk=${rest%%R*}
    [[ -n $chunk ]] && xdotool type --delay 5 -- "$chunk"
    [[ $rest == *R* ]] || break
    xdotool key Return
    rest=${rest#*R}
  done
}

: >"$work/w.first" ; : >"$work/w.cpu"; : >"$work/w.rss"; : >"$work/w.threads"
: >"$work/w.title"; : >"$work/w.question"; : >"$work/w.minimised"
for run in $(seq "$runs"); do
  dir="$work/w$run"; mkdir "$dir"
  start=$EPOCHREALTIME
  (cd "$dir" && KELVORA_FIRST_FRAME="$dir/first" LD_PRELOAD="$work/shim.so" \
     exec "$bin" --window --scale "$scale" --sound off --date 1996-03-10 >/dev/null 2>"$dir/err") &
  pid=$!
  until_true test -s "$dir/first"
  echo "$(cat "$dir/first") $start" | awk '{printf "%.1f\n", ($1 - $2) * 1000}' >>"$work/w.first"
  window=
  until_true eval 'window=$(xdotool search --onlyvisible --pid '"$pid"' 2>/dev/null | head -n1); [[ -n $window ]]'
  xdotool windowactivate --sync "$window"
  sleep 1
  wakeups_in_idle "$pid" >>"$work/w.title"
  xdotool windowminimize --sync "$window"
  sleep 1
  wakeups_in_idle "$pid" >>"$work/w.minimised"
  xdotool windowactivate --sync "$window"
  sleep 1
  t0=$(runtime "$pid")
  xdotool type -- " "
  type_in_window "$keys"
  until_true log_whole "$dir"
  settle "$pid"
  t1=$(runtime "$pid")
  echo $(((t1 - t0) / nkeys)) >>"$work/w.cpu"
  field "$pid" VmRSS >>"$work/w.rss"
  field "$pid" Threads >>"$work/w.threads"
  wakeups_in_idle "$pid" >>"$work/w.question"
  xdotool type -- N
  wait "$pid" || true
done

# --- the terminal ------------------------------------------------------------
shown() { tmux -L "$sock" capture-pane -p -t k | grep -q "$1"; }
: >"$work/t.cpu"; : >"$work/t.rss"; : >"$work/t.threads"; : >"$work/t.title"; : >"$work/t.question"
for run in $(seq "$runs"); do
  dir="$work/t$run"; mkdir "$dir"
  tmux -f /dev/null -L "$sock" new-session -d -s k -x 80 -y 25 -e LANG=C.UTF-8 -e TERM=tmux-256color \
    "cd '$dir' && exec '$bin' --sound off --date 1996-03-10"
  pid=$(tmux -L "$sock" display -p -t k '#{pane_pid}')
  until_true shown 'Ｈｉｔ'
  sleep 1
  wakeups_in_idle "$pid" >>"$work/t.title"
  t0=$(runtime "$pid")
  tmux -L "$sock" send-keys -t k -l " "
  rest=$keys
  if [[ -n ${KEY_PAUSE:-} ]]; then
    while [[ -n $rest ]]; do
      c=${rest:0:1}; rest=${rest:1}
      if [[ $c == R ]]; then tmux -L "$sock" send-keys -t k Enter; else tmux -L "$sock" send-keys -t k -l "$c"; fi
      sleep "$KEY_PAUSE"
    done
  fi
  while [[ -n $rest ]]; do
    chunk=${rest%%R*}
    [[ -n $chunk ]] && tmux -L "$sock" send-keys -t k -l "$chunk"
    [[ $rest == *R* ]] || break
    tmux -L "$sock" send-keys -t k Enter
    rest=${rest#*R}
  done
  until_true shown '他のレース'
  until_true log_whole "$dir"
  settle "$pid"
  t1=$(runtime "$pid")
  echo $(((t1 - t0) / nkeys)) >>"$work/t.cpu"
  field "$pid" VmRSS >>"$work/t.rss"
  field "$pid" Threads >>"$work/t.threads"
  wakeups_in_idle "$pid" >>"$work/t.question"
  tmux -L "$sock" send-keys -t k -l N
  i=0; while kill -0 "$pid" 2>/dev/null && ((i < 250)); do sleep 0.02; i=$((i + 1)); done
  tmux -L "$sock" kill-server 2>/dev/null || true
done

echo "kelvora: $bin; $runs runs; window at scale $scale; $nkeys keys a race${KEY_PAUSE:+, typed one at a time every $KEY_PAUSE s}; idle ${idle} s"
printf '%-40s %12s %12s\n' "" window terminal
printf '%-40s %12s %12s\n' "start to the first frame (ms)" "$(median <"$work/w.first")" -
printf '%-40s %12s %12s\n' "CPU per keystroke (us)" \
  "$(median <"$work/w.cpu" | awk '{printf "%.1f", $1 / 1000}')" "$(median <"$work/t.cpu" | awk '{printf "%.1f", $1 / 1000}')"
printf '%-40s %12s %12s\n' "threads" "$(median <"$work/w.threads")" "$(median <"$work/t.threads")"
printf '%-40s %12s %12s\n' "resident memory (kB)" "$(median <"$work/w.rss")" "$(median <"$work/t.rss")"
printf '%-40s %12s %12s\n' "wake-ups at the title in ${idle} s" "$(median <"$work/w.title")" "$(median <"$work/t.title")"
printf '%-40s %12s %12s\n' "wake-ups minimised at the title" "$(median <"$work/w.minimised")" -
printf '%-40s %12s %12s\n' "wake-ups at the question in ${idle} s" "$(median <"$work/w.question")" "$(median <"$work/t.question")"
