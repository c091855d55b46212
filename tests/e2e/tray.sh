#!/usr/bin/env bash
# The tray icon on a desktop whose tray is a StatusNotifierWatcher (a stand-in on the test's own
# session bus), X11 with openbox: the item registers, its tooltip says what the run does, its
# menu's 停止 stops the run; a program with a key binding stays, hidden and still in the tray,
# when its window is closed (saying so the first time only), and the menu's 終了 ends it; once the
# tray has gone, closing the window ends the program.
#
#   tray.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
start_x || fail "no X server"
fail_logs="program tray bind"

main_title='^Velmorin２ - '
box_title='^Velmorin２$'

start_plain_bus || fail "no session bus"

tray() { /usr/bin/python3 "$here/tray_host.py" "$@"; }
/usr/bin/python3 "$here/tray_host.py" watch >"$work/tray.log" 2>&1 &
tray_pid=$!
pids+=($tray_pid)
wait_for 10 grep -q '^ready$' "$work/tray.log" || fail "the stand-in tray did not start"

utf8_task 'Lbl：*top' 'Wai：[ 50 ] ミリ秒停止する' 'Jmp：次はラベル [ top ] から処理を続ける' \
  >"$work/loop.vt2"
"$program" --bind ctrl+alt+1 "$work/loop.vt2" >"$work/bind.log" 2>&1 || fail "--bind failed"

launch_program --run loop.vt2
wait_for 10 grep -q '^registered ' "$work/tray.log" || fail "no tray item registered"
item=$(sed -n 's/^registered //p' "$work/tray.log" | head -1)
wait_for 10 has_window "$box_title" || fail "no start question"
keys_to "$box_title" shift+Tab space  # OK, the button before the default Cancel

tooltip_is() { [[ "$(tray tooltip "$item" 2>&1)" == $1 ]]; }
wait_for 10 tooltip_is '実行中 (*行目)' || fail "the tooltip during the run: $(tray tooltip "$item" 2>&1)"
menu_has() { grep -qxF "$1" <<<"$(tray menu "$item")"; }
menu_has '停止 enabled' || fail "停止 is not offered during the run: $(tray menu "$item")"
tray click "$item" 停止
wait_for 10 has_window "$box_title" || fail "the tray's 停止 did not stop the run"
wait_for 10 return_to "$box_title" || fail "the stopped message stayed"
wait_for 5 tooltip_is 'Velmorin２' || fail "the tooltip after the run: $(tray tooltip "$item" 2>&1)"
menu_has '停止 disabled' || fail "停止 is offered with no run: $(tray menu "$item")"

# The close box (Alt+F4 through openbox): the first time a box says that the program stays.
keys_to "$main_title" alt+F4
wait_for 10 has_window "$box_title" || fail "no word that the program stays"
wait_for 10 return_to "$box_title" || fail "the box that the program stays stayed"
wait_for 5 no_window "$main_title" || fail "the main window is still shown"
sleep 0.3
kill -0 "$program_pid" 2>/dev/null || fail "closing the window ended the program"
! grep -q '^gone ' "$work/tray.log" || fail "the tray item left with the window"
tooltip_is 'Velmorin２' || fail "the hidden program's tray item does not answer"

# Opened from the tray and closed again: no second word.
tray click "$item" 'ウィンドウを開く'
wait_for 10 has_window "$main_title" || fail "ウィンドウを開く did not show the window"
keys_to "$main_title" alt+F4
wait_for 5 no_window "$main_title" || fail "the main window is still shown after the second close"
sleep 0.3
no_window "$box_title" || fail "the second close said again that the program stays"
kill -0 "$program_pid" 2>/dev/null || fail "the second close ended the program"

# The tray's 終了 ends the program: the list is unchanged, so nothing is asked.
tray click "$item" 終了
wait_for 10 sh -c "! kill -0 $program_pid 2>/dev/null" || fail "the tray's 終了 did not end the program"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
wait_for 5 grep -q '^gone ' "$work/tray.log" || fail "the tray item outlived the program"

# A tray that has gone (its panel ended) can bring no window back: closing ends the program.
launch_program
wait_for 10 sh -c "[ \$(grep -c '^registered ' '$work/tray.log') = 2 ]" ||
  fail "the second start registered no tray item"
kill "$tray_pid"
keys_to "$main_title" alt+F4
wait_for 10 sh -c "! kill -0 $program_pid 2>/dev/null" ||
  fail "closing the window with the tray gone left the program running"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after the tray had gone"
echo PASS
