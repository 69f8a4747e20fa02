#!/usr/bin/env bash
# Times whole Kelvora processes: start-up to exit for --help and for the
# headless mode with empty input, and 1000 headless 18-runner races in one
# process. Each is run several times; the medians of wall time and CPU time
# (task-clock from perf stat, else user+sys from /usr/bin/time) are printed.
#
#   scripts/time-processes.sh [BINARY] [RUNS]    (default build-bench/kelvora, 11)
#   RACES=1000 BIG_RUNS=5 scripts/time-processes.sh build/kelvora
set -euo pipefail

binary=$(realpath "${1:-build-bench/kelvora}")
runs=${2:-11}
races=${RACES:-1000}
big_runs=${BIG_RUNS:-5}
[[ -x "$binary" ]] || { echo "no program at $binary (make bench builds it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-times-XXXXXX")
trap 'rm -rf "$work"' EXIT

use_perf=0
if command -v perf >/dev/null 2>&1 && perf stat -x, -e task-clock true >/dev/null 2>&1; then use_perf=1; fi

# The keys of one 18-runner race, typed as a user does: race number, class,
# runner count, three past races per runner (class key, then field size,
# popularity and finish unless rested), the three favourites, then "y" to
# predict.
race_keys() {
  local keys="11"$'\n'"318"$'\n' i k field
  for ((i = 0; i < 18; i++)); do
    for ((k = 0; k < 3; k++)); do
      if (((i + k) % 5 == 4)); then keys+="6"; continue; fi
      field=$((10 + (i + k) % 9))
      keys+="$((1 + (i * 3 + k) % 5))${field}"$'\n'"$((1 + (i * 7 + k) % field))"$'\n'"$((1 + (i * 5 + 2 * k) % field))"$'\n'
    done
  done
  printf '%s' "$keys"$'4\n9\n13\n'"y"
}

{
  printf ' '
  one=$(race_keys)
  for ((r = 1; r <= races; r++)); do
    printf '%s' "$one"
    if ((r < races)); then printf 'y'; else printf 'n'; fi
  done
} >"$work/races.keys"

. "$(dirname "$(realpath "$0")")/median.sh"

# time_one INPUT ARGS...: prints "wall_ms cpu_ms" of one run in a fresh folder.
# The wall time comes from a run of its own, so that perf's start-up is not in it.
time_one() {
  local input=$1
  shift
  local dir="$work/run"
  rm -rf "$dir" && mkdir "$dir"
  local start end cpu
  start=$EPOCHREALTIME
  (cd "$dir" && "$binary" "$@" <"$input" >/dev/null 2>&1) || true
  end=$EPOCHREALTIME
  rm -rf "$dir" && mkdir "$dir"
  if ((use_perf)); then
    cpu=$(cd "$dir" && perf stat -x, -e task-clock -o /dev/stderr "$binary" "$@" <"$input" 2>&1 >/dev/null |
      awk -F, '/task-clock/ { print $1 }')
  else
    cpu=$(cd "$dir" && /usr/bin/time -f '%U %S' "$binary" "$@" <"$input" 2>&1 >/dev/null | tail -1 |
      awk '{ print ($1 + $2) * 1000 }')
  fi
  awk -v s="$start" -v e="$end" -v c="$cpu" 'BEGIN { printf "%.3f %.3f\n", (e - s) * 1000, c }'
}

# measure LABEL COUNT PER INPUT ARGS...: the medians over COUNT runs, and per
# item when PER is above 1.
measure() {
  local label=$1 count=$2 per=$3 input=$4
  shift 4
  local results=() i
  for ((i = 0; i < count; i++)); do results+=("$(time_one "$input" "$@")"); done
  local wall cpu
  wall=$(printf '%s\n' "${results[@]}" | awk '{ print $1 }' | median)
  cpu=$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | median)
  if ((per > 1)); then
    awk -v l="$label" -v w="$wall" -v c="$cpu" -v n="$count" -v p="$per" 'BEGIN {
      printf "%-40s median of %2d: wall %9.3f ms  cpu %9.3f ms  (per race: wall %.4f ms, cpu %.4f ms)\n", l, n, w, c, w / p, c / p }'
  else
    awk -v l="$label" -v w="$wall" -v c="$cpu" -v n="$count" 'BEGIN {
      printf "%-40s median of %2d: wall %9.3f ms  cpu %9.3f ms\n", l, n, w, c }'
  fi
}

echo "Kelvora process timings: $binary (cpu from $( ((use_perf)) && echo 'perf stat task-clock' || echo '/usr/bin/time user+sys'))"
measure "--help" "$runs" 1 /dev/null --help
measure "--headless, empty input" "$runs" 1 /dev/null --headless --date 1996-03-10
measure "--headless, $races 18-runner races" "$big_runs" "$races" "$work/races.keys" --headless --date 1996-03-10
