#!/usr/bin/env bash
# A test that needs a tool outside the test set, as a fresh machine runs it
# (no node on PATH): ctest counts it as skipped and exits 0, and the list at
# the end of make test gives its reason in one line; with its tool there,
# the test runs.
set -euo pipefail
source_dir=$(realpath "${1:?source folder}")
. "$(dirname "$(realpath "$0")")/../checks.sh"

mkdir "$work/bin" "$work/tests"
ln -s "$(command -v bash)" "$work/bin/bash"
bash=$(command -v bash)
needs="$source_dir/tests/needs_tools.sh"
cat >"$work/tests/CTestTestfile.cmake" <<CTEST
add_test(page_without_node "$bash" "$needs" "make web" node -- node page_test.mjs)
set_tests_properties(page_without_node PROPERTIES SKIP_RETURN_CODE 77)
add_test(with_its_tool "$bash" "$needs" "make web" bash -- bash -c "exit 0")
set_tests_properties(with_its_tool PROPERTIES SKIP_RETURN_CODE 77)
add_test(failing_with_its_tool "$bash" "$needs" "make web" bash -- bash -c "exit 3")
set_tests_properties(failing_with_its_tool PROPERTIES SKIP_RETURN_CODE 77 WILL_FAIL ON)
CTEST
set +e
env PATH="$work/bin" "$(command -v ctest)" --test-dir "$work/tests" --output-junit "$work/results.xml" \
  >"$work/out" 2>&1
status=$?
set -e
check test "$status" -eq 0
check grep -q -E 'page_without_node .*\*\*\*Skipped' "$work/out"
check grep -q -E 'with_its_tool .* Passed' "$work/out"
check test "$(python3 "$source_dir/scripts/skipped-tests.py" "$work/results.xml")" = \
  "kelvora: skipped page_without_node: skipped: node not installed; make web installs what it needs"
[[ $failures -eq 0 ]] || cat "$work/out" >&2
finish "tools outside the test set"
