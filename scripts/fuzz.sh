#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for SECONDS each, all of them
# even when one finds something. New finds go to BUILD/corpus/<target>; a
# crash or a stall found is moved into the kept corpus (tests/fuzz/corpus,
# or KEPT_CORPUS), which ctest replays. Fails at the end, naming the targets
# that found something.
#
#   scripts/fuzz.sh BUILD SECONDS TIMEOUT TARGET...
set -uo pipefail
build=${1:?usage: fuzz.sh BUILD SECONDS TIMEOUT TARGET...}
seconds=${2:?usage: fuzz.sh BUILD SECONDS TIMEOUT TARGET...}
timeout=${3:?usage: fuzz.sh BUILD SECONDS TIMEOUT TARGET...}
shift 3
kept=${KEPT_CORPUS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/fuzz/corpus}
build=$(cd "$build" && pwd) || exit 1

found_by=()
for target in "$@"; do
  found=$build/found/$target
  mkdir -p "$build/corpus/$target" "$found" "$kept/$target" || exit 1
  echo "fuzzing $target for $seconds s"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout" -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$found/" "$build/corpus/$target" "$kept/$target"
  status=$?
  for input in "$found"/*; do
    [[ -f "$input" ]] || continue
    mv -- "$input" "$kept/$target/"
    echo "fuzz $target: kept $(basename -- "$input") in $kept/$target"
  done
  [[ $status -eq 0 ]] || found_by+=("$target")
done
if [[ ${#found_by[@]} -gt 0 ]]; then
  echo "kelvora: fuzzing found something in ${found_by[*]}; each input is kept in $kept" >&2
  exit 1
fi
