#!/usr/bin/env bash
# The manual page as man shows it: in a UTF-8 locale every Japanese text of
# the page appears as it is written, with no warning; in a locale without
# Japanese (C) no warning either and nothing but ASCII. It has its sections,
# every option of --help and the program's version.
set -euo pipefail
program=$(realpath "${1:?program}")
page=$(realpath "${2:?manual page}")

. "$(dirname "$(realpath "$0")")/../checks.sh"

show_page() {  # LOCALE
  (cd "$work" && env -i PATH="$PATH" LC_ALL="$1" MANWIDTH=80 man -l "$page" >"$work/page.$1" 2>"$work/warnings.$1")
}
without_blanks() { tr -d ' \n\t' | sed 's/\xe3\x80\x80//g'; }

show_page C.UTF-8
check test -z "$(cat "$work/warnings.C.UTF-8")"
shown=$(without_blanks <"$work/page.C.UTF-8")
while IFS= read -r text; do
  [[ "$shown" == *"$(without_blanks <<<"$text")"* ]] || { echo "FAILED: the page does not show $text" >&2; failures=$((failures + 1)); }
done < <(grep -o -P '[^\x00-\x7F]+' "$page" | sort -u)
check grep -q '再入力してください' "$work/page.C.UTF-8"

show_page C
check test -z "$(cat "$work/warnings.C")"
check test -z "$(LC_ALL=C grep -n -P '[^\x00-\x7F]' "$work/page.C")"
check grep -q 'please type it again' "$work/page.C"

# The page formats without a single warning of groff's and has its sections.
check test -z "$(groff -K utf8 -Tutf8 -man -ww -z "$page" 2>&1)"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS KEYS FILES "EXIT STATUS" ENVIRONMENT EXAMPLES; do
  check grep -q "^$section" "$work/page.C.UTF-8"
done
# Every option of --help, and the version the program gives.
for option in $("$program" --help | grep -o -E -- '(^| )-(-[a-z]+|h)\b' | sort -u); do
  check grep -q -- "$option" "$work/page.C.UTF-8"
done
version=$("$program" --version)
check grep -q "^Kelvora ${version#kelvora } " "$work/page.C.UTF-8"

finish "manual page"
