#!/usr/bin/env bash
# scripts/fuzz.sh over stand-in fuzzers: the first target finds a crash, the
# others find nothing. Every target still runs, the crash is kept in the
# kept corpus, and the run fails at the end naming the target; with nothing
# found it succeeds.
set -euo pipefail
script=$(realpath "${1:?scripts/fuzz.sh}")
. "$(dirname "$(realpath "$0")")/../checks.sh"

mkdir -p "$work/build/tests/fuzz"
for target in first second third; do
  cat >"$work/build/tests/fuzz/fuzz_$target" <<STUB
#!/bin/bash
echo "$target \$*" >>"$work/ran"
prefix=\$(printf '%s\n' "\$@" | sed -n 's/^-artifact_prefix=//p')
if [[ "$target" == first && -n "\${FIND:-}" ]]; then echo crash >"\${prefix}crash-1"; exit 1; fi
exit 0
STUB
  chmod +x "$work/build/tests/fuzz/fuzz_$target"
done

set +e
FIND=1 KEPT_CORPUS="$work/kept" bash "$script" "$work/build" 1 10 first second third >"$work/out" 2>"$work/err"
status=$?
set -e
check test "$status" -eq 1
check test "$(cut -d' ' -f1 "$work/ran" | tr '\n' ' ')" = "first second third "
check test "$(cat "$work/kept/first/crash-1")" = crash
check test "$(cat "$work/err")" = "kelvora: fuzzing found something in first; each input is kept in $work/kept"
check grep -q -- "-max_total_time=1 -timeout=10" "$work/ran"

rm -f "$work/ran"
KEPT_CORPUS="$work/kept" bash "$script" "$work/build" 1 10 first second third >"$work/out" 2>"$work/err" \
  && status=0 || status=$?
check test "$status" -eq 0
check test "$(grep -c '' "$work/ran")" -eq 3
finish "fuzz.sh"
