#!/usr/bin/env bash
# Builds with cmake and says so in one line: at a terminal that line shows
# how far the build is. cmake's progress lines go, and so do its status
# lines when it configures itself again; the compiler's warnings and errors
# are shown in full.
#
#   scripts/build.sh WHAT BUILD [cmake --build options]
set -uo pipefail
what=${1:?usage: build.sh WHAT BUILD [options]}
build=${2:?usage: build.sh WHAT BUILD [options]}
shift 2

if [[ -t 1 ]]; then
  line() { printf '\r\e[Kkelvora: %s%s' "$what" "$1"; }
else
  line() { :; }
  echo "kelvora: $what"
fi
line ""
shown=""
cmake --build "$build" "$@" 2>&1 | while IFS= read -r text; do
  if [[ "$text" =~ ^\[\ *([0-9]+)%\]\  ]]; then
    percent=" (${BASH_REMATCH[1]}%)"
    [[ "$percent" == "$shown" ]] || line "$percent"
    shown=$percent
  elif [[ ! "$text" =~ ^(Consolidate\ compiler\ generated\ dependencies|Re-running\ CMake|--\ ) ]]; then
    # What the compiler says stands on lines of its own.
    [[ -t 1 ]] && printf '\r\e[K'
    printf '%s\n' "$text"
    line "$shown"
  fi
done
status=$?
if [[ -t 1 ]]; then line ""; echo; fi
exit "$status"
