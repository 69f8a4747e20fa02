#!/usr/bin/env bash
# Runs the tests of a build folder with ctest. At a terminal their progress
# is one line, rewritten as they pass, and a failure is shown in full as it
# comes; elsewhere (CI, a log file) ctest's own lines stand as they are.
# Either way the skipped tests are named at the end with their reasons.
#
#   scripts/run-tests.sh BUILD [JOBS] [--deep-tmpdir]
#
# --deep-tmpdir: the tests' temporary folder is one of this run's own,
# closed to other users as mktemp makes it, whose path is longer than 100
# characters: no test holds only where that path is short or open.
set -uo pipefail
build=${1:?usage: run-tests.sh BUILD [JOBS] [--deep-tmpdir]}
jobs=${2:-2}
if [[ "${3:-}" == --deep-tmpdir ]]; then
  deep_root=$(mktemp -d "${TMPDIR:-/tmp}/kelvora-tests.XXXXXX") || exit 1
  trap 'rm -rf "$deep_root"' EXIT
  export TMPDIR="$deep_root/a-temporary-folder-deeper-than-most/of-the-kind-users-have/for-the-tests-of-this-run"
  mkdir -p "$TMPDIR" || exit 1
fi
script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$build" || exit 1
junit=$PWD/Testing/kelvora-results.xml
mkdir -p Testing && rm -f "$junit"

# ctest's lines in, one progress line and the failures out. Its summary
# line takes the progress line's place.
progress() {
  local text done=0 total=0 failed=0 finished=false width
  width=$(tput cols 2>/dev/null || echo 80)
  show() {
    local line="kelvora: testing $build/"
    [[ $total -eq 0 ]] || line+=": $done of $total done, $failed failed"
    printf '\r\e[K%s' "${line:0:width-1}"
  }
  show
  while IFS= read -r text; do
    if $finished; then
      [[ -z "$text" || "$text" =~ ^(Total\ Test\ time|The\ following\ tests\ did\ not\ run:) ||
         "$text" =~ \(Skipped\)$ ]] || printf '%s\n' "$text"
    elif [[ "$text" =~ ^\ *([0-9]+)/([0-9]+)\ Test\ +#[0-9]+:\ .*(\ Passed|\*\*\*Skipped)\ +[0-9.]+\ sec$ ]]; then
      done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      show
    elif [[ "$text" =~ ^\ *([0-9]+)/([0-9]+)\ Test\ +#[0-9]+: ]]; then
      done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]} failed=$((failed + 1))
      printf '\r\e[K%s\n' "$text"
      show
    elif [[ "$text" =~ ^[0-9]+%\ tests\ passed ]]; then
      printf '\r\e[Kkelvora: testing %s/: %s\n' "$build" "$text"
      finished=true
    elif [[ -z "$text" || "$text" =~ ^(Test\ project\ |\ *Start\ +[0-9]+:) ]]; then
      :
    else
      # A failed test's output, in full.
      printf '\r\e[K%s\n' "$text"
      show
    fi
  done
  $finished || echo
}

if [[ -n "${deep_root:-}" ]]; then
  (( ${#TMPDIR} > 100 )) || { echo "kelvora: $TMPDIR is not deep enough" >&2; exit 1; }
  echo "kelvora: the tests of $build/ in the temporary folder $TMPDIR"
fi
if [[ -t 1 ]]; then
  ctest --output-on-failure -j "$jobs" --output-junit "$junit" 2>&1 | progress
else
  echo "kelvora: testing $build/"
  ctest --output-on-failure -j "$jobs" --output-junit "$junit"
fi
status=$?
[[ -f "$junit" ]] && python3 "$script_dir/skipped-tests.py" "$junit"
exit "$status"
