#!/usr/bin/env bash
# Starts the page's test. Chromium keeps a socket under TMPDIR, and a
# socket's path holds at most 107 bytes: where TMPDIR is longer than leaves
# room for it, this test alone gets a short folder of its own in /tmp.
#
#   web/page_test_start.sh COMMAND [ARG...]
set -uo pipefail
tmpdir=${TMPDIR:-}
if (( ${#tmpdir} > 60 )); then
  short=$(mktemp -d /tmp/kelvora-web.XXXXXX) || exit 1
  trap 'rm -rf "$short"' EXIT
  TMPDIR=$short "$@"
  exit
fi
exec "$@"
