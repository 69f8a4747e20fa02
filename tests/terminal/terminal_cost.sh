#!/bin/sh
# The terminal front end's cost in a real terminal (tmux): CPU per keystroke
# over a whole 10-runner race typed at the title (schedstat's run time, and
# utime+stime), and wake-ups (context switches) while idle for 10 s at the
# title and at the another-race question. Medians over RUNS runs.
# KEY_PAUSE=SECONDS sends the keys one at a time with that pause after
# each, as a user types, instead of all at once.
# Usage: tests/terminal/terminal_cost.sh [path/to/kelvora] [RUNS]
set -eu
bin=$(realpath "${1:-build/kelvora}")
runs=${2:-5}
idle=${IDLE_SECONDS:-10}
sock=kelvora-cost-$$
dir=$(mktemp -d)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT

# exampleRace of the tests: ten runners, their past races, favourites; Y.
keys=$(grep -v '^#' "$(dirname "$0")/example_race.keys" | tr -d ' ')
nkeys=$(printf '%s' "$keys" | wc -m)

shown() { tmux -L "$sock" capture-pane -p -t k | grep -q "$1"; }
waitfor() {
  i=0
  until shown "$1"; do
    i=$((i + 1)); [ $i -lt 1500 ] || { echo "timed out waiting for $1" >&2; exit 1; }
    sleep 0.02
  done
}
runtime() { cut -d' ' -f1 "/proc/$1/schedstat"; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { awk '/ctxt_switches/ {n += $2} END {print n}' "/proc/$1/status"; }
. "$(dirname "$(realpath "$0")")/../../scripts/median.sh"

: >"$dir/cpu"; : >"$dir/ticks"; : >"$dir/title"; : >"$dir/question"
for run in $(seq "$runs"); do
  rm -f "$dir/KELVORA4.DAT"
  tmux -f /dev/null -L "$sock" new-session -d -s k -x 80 -y 25 -e LANG=C.UTF-8 -e TERM=tmux-256color \
    "cd '$dir' && exec '$bin' --sound off --date 1996-03-10"
  pid=$(tmux -L "$sock" display -p -t k '#{pane_pid}')
  waitfor 'Ｈｉｔ'
  s=$(switches "$pid"); sleep "$idle"; echo $(( $(switches "$pid") - s )) >>"$dir/title"
  t0=$(runtime "$pid"); k0=$(ticks "$pid")
  tmux -L "$sock" send-keys -t k -l " "
  waitfor 'Ver4.2'
  if [ -n "${KEY_PAUSE:-}" ]; then
    rest=$(printf '%s' "$keys" | tr '\n' 'R')
    while [ -n "$rest" ]; do
      c=${rest%"${rest#?}"}; rest=${rest#?}
      if [ "$c" = R ]; then tmux -L "$sock" send-keys -t k Enter; else tmux -L "$sock" send-keys -t k -l "$c"; fi
      sleep "$KEY_PAUSE"
    done
  else
    tmux -L "$sock" send-keys -t k -l "$keys"
  fi
  waitfor '他のレース'
  t1=$(runtime "$pid"); k1=$(ticks "$pid")
  echo $(( (t1 - t0) / (nkeys + 1) )) >>"$dir/cpu"
  echo "$(( (k1 - k0) * 10000 / (nkeys + 1) ))" >>"$dir/ticks"
  s=$(switches "$pid"); sleep "$idle"; echo $(( $(switches "$pid") - s )) >>"$dir/question"
  tmux -L "$sock" send-keys -t k -l "N"
  i=0; while kill -0 "$pid" 2>/dev/null && [ $i -lt 250 ]; do sleep 0.02; i=$((i + 1)); done
  tmux -L "$sock" kill-server 2>/dev/null || true
done
echo "keys per race: $((nkeys + 1)), runs: $runs, idle: ${idle} s"
echo "CPU per key (schedstat), median: $(median <"$dir/cpu") ns"
echo "CPU per key (utime+stime), median: $(median <"$dir/ticks") us (10 ms ticks)"
echo "wake-ups at the title in ${idle} s, median: $(median <"$dir/title")"
echo "wake-ups at the question in ${idle} s, median: $(median <"$dir/question")"
