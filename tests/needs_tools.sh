#!/usr/bin/env bash
# Runs a test that needs tools outside the test set (make test installs
# none of them), or skips it: status 77, which ctest counts as skipped, and
# one line naming what is missing and the command that installs it.
#
#   tests/needs_tools.sh "make web" node -- COMMAND [ARG...]
#
# Each tool is a command looked for on PATH.
set -uo pipefail
brings=${1:?usage: needs_tools.sh "MAKE COMMAND" TOOL... -- COMMAND [ARG...]}
shift
missing=()
while [[ $# -gt 0 && "$1" != -- ]]; do
  command -v "$1" >/dev/null 2>&1 || missing+=("$1")
  shift
done
[[ "${1:-}" == -- ]] && shift
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "skipped: ${missing[*]} not installed; $brings installs what it needs"
  exit 77
fi
exec "$@"
