# What the shell tests share, sourced after their arguments are read: a
# scratch folder ($work) removed at the end, `check COMMAND...` that counts
# a failure and goes on, and `finish NAME` that ends the test with its
# verdict (status 1 when any check failed).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() { if ! "$@"; then echo "FAILED: $*" >&2; failures=$((failures + 1)); fi; }
finish() {
  [[ $failures -eq 0 ]] && echo "$1: all checks passed"
  exit $((failures > 0))
}
