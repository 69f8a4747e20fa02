#!/usr/bin/env bash
# SDL only when it is used: the program links no SDL, --help, the headless
# mode and --sound off load none, and without kelvora-sdl.so only --sound on
# fails (one line, status 1) while --sound auto runs silent.
set -euo pipefail
build=$(realpath "${1:?build folder}")
program="$build/kelvora"

. "$(dirname "$(realpath "$0")")/../checks.sh"
no_sdl_loaded() { ! grep -q -i 'libSDL2' "$work"/ld.* 2>/dev/null; }

check test -f "$build/kelvora-sdl.so"
check bash -c '! readelf -d "$1" | grep NEEDED | grep -q -i sdl' _ "$program"

# What the dynamic loader maps, run by run.
loaded_by() {
  rm -f "$work"/ld.*
  (cd "$work" && LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" "$@" >/dev/null 2>&1) || true
}
in_terminal() { TERM=xterm-256color timeout "$1" script -qec "$2" /dev/null </dev/null >"$work/tty" 2>&1 || true; }

loaded_by "$program" --help
check test -n "$(ls "$work"/ld.* 2>/dev/null)"
check no_sdl_loaded
loaded_by "$program" --headless --date 1996-03-10 </dev/null
check no_sdl_loaded
rm -f "$work"/ld.*
in_terminal 2 "cd '$work' && LD_DEBUG=libs LD_DEBUG_OUTPUT='$work/ld' '$program' --sound off"
check grep -q $'\e\\[?1049h' "$work/tty"
check no_sdl_loaded

# --sound auto where no sound server runs: the sound libraries' chatter
# stays off the screen and nothing of theirs is left behind (PulseAudio's
# client makes a pulse-XXXX folder in TMPDIR and a link to it in ~/.config
# when it looks for a server that is not there).
mkdir "$work/tmp" "$work/home"
in_terminal 2 "cd '$work' && env -u XDG_RUNTIME_DIR -u PULSE_SERVER TMPDIR='$work/tmp' HOME='$work/home' '$program' --sound auto"
check grep -q $'\e\\[?1049h' "$work/tty"
check bash -c '! grep -q -i "alsa\|pulse" "$1"' _ "$work/tty"
check test -z "$(ls -A "$work/tmp")"
check test -z "$(ls -A "$work/home")"

# The program alone, without its module.
mkdir "$work/alone"
cp "$program" "$work/alone/"
in_terminal 5 "cd '$work/alone' && ./kelvora --sound on; echo \"status \$?\""
check grep -q '^kelvora: sound: kelvora-sdl.so is neither next to the program' "$work/tty"
check grep -q 'status 1' "$work/tty"
check test "$(grep -c 'kelvora:' "$work/tty")" -eq 1
in_terminal 2 "cd '$work/alone' && ./kelvora --sound auto"
check grep -q $'\e\\[?1049h' "$work/tty"
check bash -c '! grep -q "kelvora:" "$1"' _ "$work/tty"

finish "sdl module"
