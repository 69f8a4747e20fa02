#!/usr/bin/env bash
# Times the commands over the log against the tools that only read or copy
# the same file, on a generated log of RECORDS records and a race file of
# RACES 18-runner races: report and report --csv against cat and iconv,
# the chart screen (report --chart, headless, its first page as a picture)
# against report, results --set (first, middle and last record) against cp
# and sync, and predict into a log in races a second. The runs of all commands take turns,
# so that a busy moment of the machine falls on all of them alike; medians
# of wall time and of peak memory (/usr/bin/time %M) are printed, with the
# ratio of each median to that of the tool it is measured against.
#
#   scripts/time-log-commands.sh [BINARY] [RUNS]   (default build-bench/kelvora, 7)
#   RECORDS=1000000 RACES=100000 scripts/time-log-commands.sh
set -euo pipefail

binary=$(realpath "${1:-build-bench/kelvora}")
runs=${2:-7}
records=${RECORDS:-100000}
races=${RACES:-100000}
here=$(dirname "$(realpath "$0")")
writer=${LOG_WRITER:-$(dirname "$binary")/log_report_bench}
[[ -x "$binary" ]] || { echo "no program at $binary (make bench builds it)" >&2; exit 1; }
[[ -x "$writer" ]] || { echo "no log writer at $writer (make bench builds it)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-log-times-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$writer" --write-log log.dat "$records"
python3 "$here/../bench/make_race_file.py" "$races" --runners 18 >races.csv
middle=$(((records + 1) / 2))
printf x >close.key  # the key that closes the chart screen

# one NAME COMMAND...: one run; appends "seconds kilobytes" to NAME.times.
one() {
  local name=$1
  shift
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o mem.txt "$@" >/dev/null 2>>errors.txt
  end=$EPOCHREALTIME
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }') $(tail -1 mem.txt)" >>"$name.times"
}

for ((r = 0; r < runs; r++)); do
  one cat cat log.dat
  one iconv iconv -f CP932 -t UTF-8 log.dat
  one report "$binary" report --log log.dat
  one report-csv "$binary" report --log log.dat --csv
  one chart "$binary" report --chart --log log.dat --headless --screenshot chart.png <close.key
  # Nothing is left to write back when a timed run starts, which would
  # make it wait for the disk on behalf of another.
  cp log.dat copy.dat
  sync
  one cp-sync sh -c 'cp log.dat x.dat && sync'
  rm -f x.dat
  sync
  for at in 1 "$middle" "$records"; do
    one "set-$at" "$binary" results --log copy.dat --set "$at" 2 1 1230
  done
  rm -f copy.dat
  one cat-csv cat races.csv
  rm -f predicted.dat
  one predict "$binary" predict races.csv --log predicted.dat --date 1996-03-10
done

. "$here/median.sh"
seconds() { awk '{ print $1 }' "$1.times" | median; }
memory() { awk '{ print $2 }' "$1.times" | median; }

printf 'log: %d records, %.1f MB; race file: %d races, %.1f MB; medians of %d runs\n' "$records" \
  "$(stat -c %s log.dat | awk '{ print $1 / 1e6 }')" "$races" "$(stat -c %s races.csv | awk '{ print $1 / 1e6 }')" "$runs"
row() {
  local name=$1 against=$2
  awk -v n="$name" -v t="$(seconds "$name")" -v m="$(memory "$name")" -v a="$against" -v at="$(seconds "$against")" \
    -v c="$(seconds cat)" 'BEGIN {
      printf "%-22s %8.3f s %9.1f MB   %6.1fx %s   %6.1fx cat\n", n, t, m / 1024, t / at, a, t / c }'
}
for name in cat iconv report report-csv; do row "$name" iconv; done
row chart report
for name in cp-sync set-1 "set-$middle" "set-$records"; do row "$name" cp-sync; done
awk -v n=predict -v t="$(seconds predict)" -v m="$(memory predict)" -v c="$(seconds cat-csv)" -v r="$races" 'BEGIN {
  printf "%-22s %8.3f s %9.1f MB   %8.0f races/s   %6.1fx cat of the race file\n", n, t, m / 1024, r / t, t / c }'
if [[ -s errors.txt ]]; then
  echo "messages:"
  sort errors.txt | uniq -c | head -5
fi
