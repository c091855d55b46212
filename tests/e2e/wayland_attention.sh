#!/usr/bin/env bash
# On a private headless sway: the program started with --run, its splash closed with a key, opens
# the start question at once; with a UTF-8 file, a notice first, answered with Enter, then the
# question. The main window must not be left marked as wanting attention (an urgent,
# red-bordered window) by an activation the toolkit asked for as the splash or the notice closed
# and that landed after the next box took the keyboard. The race went wrong in most starts, so
# each start is tried several times. Touches no compositor but the one it starts.
#
#   wayland_attention.sh RUNNER PROGRAM
set -euo pipefail
runner=$(realpath "$1")
program=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
export HOME=$work
fail() {
  echo "FAIL: $*" >&2
  swaymsg -t get_tree >&2 || true
  show_logs program
  exit 1
}
start_sway || fail "no compositor"

# A seat with a pointer, as a real session has: the toolkit asks for activation only with an
# input serial to name.
printf '%s\r\n' 'Wai：[ 100000 ] ミリ秒停止する' >"$work/mouse.vt2"
"$runner" --utf8 --desktop wayland "$work/mouse.vt2" >"$work/mouse.log" 2>&1 &
pids+=($!)

printf '%s\r\n' 'Wai：[ 100 ] ミリ秒停止する' | iconv -t CP932 >"$work/cp932.vt2"
printf '%s\r\n' 'Wai：[ 100 ] ミリ秒停止する' >"$work/utf8.vt2"
# Name, whether focused, whether urgent, and id of every window.
windows() {
  swaymsg -t get_tree |
    jq -r '.. | objects | select(.type == "con" or .type == "floating_con") |
           "\(.name)\t\(.focused)\t\(.urgent)\t\(.id)"'
}
focused_box() { windows | awk -F'\t' '$1 == "Velmorin２" && $2 == "true" { print $4 }'; }
box_focused() { [ -n "$(focused_box)" ]; }
another_box_focused() { [ -n "$(focused_box)" ] && [ "$(focused_box)" != "$1" ]; }

for attempt in cp932 cp932 cp932 utf8 utf8 utf8; do
  (cd "$work" && exec "$program" --run $attempt.vt2) >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  wait_for 15 sway_has_window 'Velmorin２' || fail "$attempt: no splash"
  sleep 0.5
  wtype -k Escape  # the user closes the splash
  wait_for 10 box_focused || fail "$attempt: the first box did not take the keyboard"
  if [ $attempt = utf8 ]; then
    notice=$(focused_box)
    sleep 0.3
    wtype -k Return  # the notice that the file will be saved in code page 932
    wait_for 10 another_box_focused "$notice" ||
      fail "$attempt: the start question did not take the keyboard"
  fi
  sleep 0.5  # time for a late activation request to land
  if windows | grep -q $'\ttrue\t[0-9]*$'; then
    windows >&2
    fail "$attempt: a window of the program is marked urgent"
  fi
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  wait_for 10 sh -c '! swaymsg -t get_tree | grep -q "Velmorin２"' || fail "the program did not end"
done
echo "PASS"
