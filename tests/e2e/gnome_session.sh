#!/usr/bin/env bash
# On a private headless GNOME (mutter with GNOME's own portal, on a bus of its own), runs task
# lists as a user of GNOME would: velmorin2-run and the program click and type into a wev window
# once the desktop's dialog is answered, by a hand on mutter's own remote-desktop interface.
# Checks the answer without "Allow remote interaction", Cls and Dst that cannot be done there,
# a list that sends no input and asks nothing, keypad digits, a key GNOME's layout lacks,
# the exit statuses, a second run of the program that is not asked again, --stop, also while
# the dialog is open, and two runs handed over by `velmorin2 --start` that the desktop does not
# ask about again.
#
#   gnome_session.sh RUNNER PROGRAM
set -euo pipefail
runner=$(realpath "$1")
program=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail() {
  echo "FAIL: $*" >&2
  show_logs runner program hand mutter portal-backend portal
  echo "--- wev" >&2; wev_events "$work/wev.log" | tail -20 >&2 || true
  exit 1
}
start_gnome || fail "no GNOME session"

start_mutter_hand || fail "the hand did not start"
start_wev "$work/wev.log"
wait_for 10 grep -qs 'wl_keyboard\] enter' "$work/wev.log" || fail "wev did not get the keyboard"
# Lines of a log that match a pattern, and whether there are more of them than a count.
lines_matching() { grep -c "$2" "$1" || true; }                      # lines_matching LOG PATTERN
more_lines_than() { [ "$(lines_matching "$1" "$2")" -gt "$3" ]; }  # more_lines_than LOG PATTERN N
wev_entered='wl_pointer\] enter'
program_saw_pointer='wl_pointer@[0-9]*\.\(enter\|motion\)('

# The program opens near the top left, over wev (640x480 in the middle of the monitor: 320,106
# to 960,586), and takes the keyboard from it. Its splash goes at a key or after three seconds;
# then the program is dragged by its title bar to the bottom of the monitor, which leaves wev in
# sight: the pointer, moved there, enters wev.
printf '%s\r\n' 'Lbl：*top' 'Pos：マウスの座標を [ 640 , 400 ] に変更する' 'Clk：マウスの [ 左ボタン ] をクリックする' \
  'Ost：文字列の [ ABC ] を自動的に入力する' 'Jmp：次はラベル [ top ] から処理を続ける' |
  iconv -f UTF-8 -t CP932 >"$work/typing.vt2"
# WAYLAND_DEBUG: the steps below follow the program's caption, where it sees the pointer, and
# its request to mutter to move its window.
(cd "$work" && WAYLAND_DEBUG=client exec "$program" typing.vt2) >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
wait_for 20 grep -q 'wl_keyboard\] leave' "$work/wev.log" || fail "the program did not show"
hand key 0xff1b
# The splash goes at that key, or after three seconds where mutter gave the keyboard to the
# window instead; then the program opens the file and names it in its caption.
wait_for 10 grep -q 'set_title(.*typing\.vt2")' "$work/program.log" ||
  fail "the program did not open typing.vt2"
# The surface of the main window: the one whose toplevel took the caption. A box of ours has the
# keyboard when the keyboard last entered another surface of the program; only then is a key
# for it pressed (mutter maps a box some time after the program makes it).
main_surface=$(awk '
  /get_xdg_surface\(new id xdg_surface@/ {
    match($0, /xdg_surface@[0-9]+, wl_surface@[0-9]+/); split(substr($0, RSTART, RLENGTH), p, ", ")
    surface[p[1]] = p[2] }
  /\.get_toplevel\(new id xdg_toplevel@/ {
    match($0, /xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+/)
    split(substr($0, RSTART, RLENGTH), q, /\.get_toplevel\(new id /); toplevel[q[2]] = surface[q[1]] }
  /set_title\(.*typing\.vt2"\)/ { match($0, /xdg_toplevel@[0-9]+/); print toplevel[substr($0, RSTART, RLENGTH)]; exit }
' "$work/program.log")
[ -n "$main_surface" ] || fail "the main window's surface was not found"
last_keyboard_change() {
  grep -o 'wl_keyboard@[0-9]*\.\(enter\|leave\)([0-9]*, wl_surface@[0-9]*' "$work/program.log" | tail -1
}
box_has_keyboard() {
  local last
  last=$(last_keyboard_change)
  [[ $last == *.enter* && $last != *", $main_surface" ]]
}
main_has_keyboard() {
  local last
  last=$(last_keyboard_change)
  [[ $last == *.enter* && $last == *", $main_surface" ]]
}
entered=$(lines_matching "$work/wev.log" "$wev_entered")
# Where mutter puts the window depends on whether it maps the splash or the window first: the
# pointer, moved onto the window, is told where it is on it, and that gives the window's corner.
corner_seen_at() {  # corner_seen_at X Y: prints the window's left and top
  local seen x y
  seen=$(lines_matching "$work/program.log" "$program_saw_pointer")
  hand move "$1" "$2"
  wait_for 5 more_lines_than "$work/program.log" "$program_saw_pointer" "$seen" || return 1
  read -r x y < <(grep "$program_saw_pointer" "$work/program.log" | tail -1 |
    sed -E 's/.*, (-?[0-9]+)[.0-9]*, (-?[0-9]+)[.0-9]*\)$/\1 \2/')
  echo "$(($1 - x)) $(($2 - y))"
}
# mutter zooms a new window in: two spots give the same corner once it is at its full size.
corner=
for _ in {1..20}; do
  a=$(corner_seen_at 640 300) && b=$(corner_seen_at 600 260) && [ "$a" = "$b" ] &&
    corner=$a && break
  sleep 0.2
done
[ -n "$corner" ] || fail "the program's window did not hold still"
read -r left top <<<"$corner"
# The title bar Qt draws is the window's top 30 pixels.
hand move $((left + 450)) $((top + 14))
hand press
# Qt answers the press on its title bar with a move request; motion that mutter sees before
# that request is not a drag.
wait_for 10 grep -q 'xdg_toplevel@[0-9]*\.move(' "$work/program.log" ||
  fail "pressing the program's title bar did not start a move"
for y in 100 300 500 620; do hand move $((left + 450)) "$y"; done
hand release
title_bar="$((left + 150)) 620"
hand move 640 300
wait_for 5 more_lines_than "$work/wev.log" "$wev_entered" "$entered" ||
  fail "the program's window did not move off wev"

start_runner() {  # start_runner FILE: sets $pid, and $before for the dialog
  hand move 640 400
  before=$(pointer_left)
  (cd "$work" && exec "$runner" --utf8 --desktop auto "$1") >"$work/runner.log" 2>&1 &
  pid=$!
  pids+=($pid)
}
run_runner() {  # run_runner FILE on|off: sets $status
  start_runner "$1"
  answer_gnome_dialog "$2" "$before" || fail "no dialog"
  status=0
  wait "$pid" || status=$?
}
# `velmorin2 --stop` once the desktop's dialog is open ($stopped: when); the run that waits for
# the dialog must take it.
stop_during_dialog() {
  wait_for 20 pointer_left_more_than "$before" || fail "no dialog"
  entered=$(lines_matching "$work/wev.log" "$wev_entered")
  stopped=${EPOCHREALTIME/./}
  "$program" --stop || fail "--stop found no run waiting for the dialog"
}
# The dialog went: the pointer, left over it, is back on wev.
dialog_closed() { wait_for 5 more_lines_than "$work/wev.log" "$wev_entered" "$entered"; }
events() { wev_events "$work/wev.log" | wc -l; }
more_events_than() { [ "$(events)" -gt "$1" ]; }

printf '%s\r\n' 'Pos：マウスの座標を [ 640 , 400 ] に変更する' 'Clk：マウスの [ 左ボタン ] をクリックする' \
  'Ost：文字列の [ ABC ] を自動的に入力する' >"$work/click.vt2"

# --- velmorin2-run, which picks the portal here by itself.
# A stop while the desktop's dialog is open closes the dialog and ends the run at once, with the
# stop's status; the runs below are asked again.
start_runner click.vt2
stop_during_dialog
wait_for 3 grep -q '^keep:' "$work/runner.log" ||
  fail "the runner still waited 3 s after --stop during the dialog"
echo "velmorin2-run on GNOME: from --stop during the dialog to the runner's end $(( (${EPOCHREALTIME/./} - stopped) / 1000 )) ms"
status=0
wait "$pid" || status=$?
[ "$status" = 130 ] || fail "a run stopped during the dialog ended with $status"
dialog_closed || fail "the dialog stayed open after --stop"

# Shared with "Allow remote interaction" left off: the run says what to do, nothing is typed.
run_runner click.vt2 off
[ "$status" = 1 ] || fail "a run without devices ended with $status"
grep -q 'リモート操作を許可」をオン' "$work/runner.log" || fail "the runner did not say to switch on remote interaction"
[ "$(events)" = 0 ] || fail "input arrived without devices"

# Switched on: the click lands where asked and the keys arrive in order.
run_runner click.vt2 on
[ "$status" = 0 ] || fail "the runner ended with $status"
grep -q 'x, y: 321.000000, 294.000000' "$work/wev.log" || fail "the pointer did not reach 640, 400"
expected='button 272 pressed
button 272 released
key a
key b
key c'
[ "$(wev_events "$work/wev.log")" = "$expected" ] || fail "wev saw other input"
echo "velmorin2-run on GNOME: from Share to the first event $(( ($(first_event_after "$work/wev.log" "$answered") - answered) / 1000 )) ms"

# A list that never sends input asks nothing: it ends at once with 0, no dialog in the way.
printf '%s\r\n' 'Var：変数 [ a ] の準備をする' 'Wai：[ 100 ] ミリ秒停止する' >"$work/quiet.vt2"
before=$(pointer_left)
status=0
(cd "$work" && timeout 20 "$runner" --utf8 --desktop auto quiet.vt2) >"$work/runner.log" 2>&1 ||
  status=$?
[ "$status" = 0 ] || fail "a list of Var and Wai ended with $status"
[ "$(pointer_left)" = "$before" ] || fail "a list of Var and Wai opened the dialog"

# The keypad codes ("a", "b", "i" are 0x61, 0x62, 0x69) type their digits; a key GNOME's layout
# lacks (全角切替) fails its line with status 1, and nothing after it is typed.
printf '%s\r\n' 'Ost：文字列の [ abi ] を自動的に入力する' 'Osp：[ 0x7C : 全角切替 ] を自動的に入力する' \
  'Och：[ A ] を自動的に入力する' >"$work/keypad.vt2"
typed=$(wev_events "$work/wev.log" | wc -l)
run_runner keypad.vt2 on
[ "$status" = 1 ] || fail "a run with a key GNOME lacks ended with $status"
grep -q '^message: デスクトップのキー配列に、仮想キーコード 0x7C のキー' "$work/runner.log" ||
  fail "the runner did not say the key is missing"
[ "$(wev_events "$work/wev.log" | tail -n +$((typed + 1)) | tr '\n' ' ')" = 'key 1 key 2 key 9 ' ] ||
  fail "the keypad codes typed $(wev_events "$work/wev.log" | tail -n +$((typed + 1)) | tr '\n' ' ')"

# Cls and Dst cannot be done on GNOME's portal (no clipboard of our own without a window; no
# closing another program's window): each says so, the run goes on, and the exit status tells.
printf '%s\r\n' 'Var：変数 [ s ] の準備をする' 'Mov：変数 [ s ] の値を、文字列 [ "clip" ] に変更する' \
  'Psh：変数 [ s ] の値を、変数保管庫の [ 0 ] 段目に置く' \
  'Cls：変数保管庫の [ 0 ] 段目の文字列をクリップボードへ送信' \
  'Pos：マウスの座標を [ 640 , 400 ] に変更する' 'Clk：マウスの [ 左ボタン ] をクリックする' \
  'Dst：アクティブなウインドウを破棄する' 'Ost：文字列の [ D ] を自動的に入力する' >"$work/cant.vt2"
run_runner cant.vt2 on
[ "$status" = 1 ] || fail "a run with a Cls and a Dst it could not do ended with $status"
grep -q '^message: このデスクトップでは、プログラムのウィンドウが前面にあるときしかクリップボード' \
  "$work/runner.log" || fail "Cls did not say it could not send"
grep -q '^message: このデスクトップでは他のプログラムのウィンドウを閉じられません$' "$work/runner.log" ||
  fail "Dst did not say it could not close wev"
! grep -q '^clipboard ' "$work/runner.log" || fail "the runner printed a clipboard it did not set"
[ "$(wev_events "$work/wev.log" | tail -1)" = 'key d' ] || fail "the run did not go on after Cls and Dst"

# --- The program: F5, the start question, the desktop's dialog; the run clicks into wev and
# types until `velmorin2 --stop`. A second F5 is not asked again by the desktop.
program_start() {  # sets $before for the dialog, $typed and $started
  hand move $title_bar
  hand click
  # A click on the title bar starts a move, for which mutter takes the keyboard: F5 goes once
  # the window has it back (Qt makes the window active a moment after the keyboard's return).
  wait_for 5 main_has_keyboard || fail "the main window did not get the keyboard back"
  sleep 0.2
  hand key 0xffc2  # F5
  wait_for 10 box_has_keyboard || fail "F5 showed no start question"
  hand move 640 400
  before=$(pointer_left)
  typed=$(events)
  hand key 0xffe1+0xff09 0x20  # the start question: OK is the button before Cancel
  started=${EPOCHREALTIME/./}
}
program_run() {  # program_run on|again
  program_start
  if [ "$1" = on ]; then answer_gnome_dialog on "$before" || fail "no dialog"; fi
  wait_for 20 more_events_than $((typed + 4)) || fail "the program's run does not type"
  echo "the program on GNOME ($1): from the start question's OK to the first event $(( ($(first_event_after "$work/wev.log" "$started") - started) / 1000 )) ms"
  "$program" --stop || fail "--stop found no run"
  sleep 0.5
  typed=$(events)
  sleep 1
  [ "$(events)" = "$typed" ] || fail "keys arrived after --stop"
  [ "$(wev_events "$work/wev.log" | grep '^button' | tail -1)" = 'button 272 released' ] ||
    fail "the button is left down after --stop"
  wait_for 10 box_has_keyboard || fail "no stopped message after --stop"
  hand key 0xff0d  # the stopped message
  sleep 0.5
}
# A stop while the dialog is open ends the run at once: no run is going any more, so the status
# bar no longer says 実行中. The stopped message is answered, and the next F5 is asked again.
no_run_going() { ! "$program" --stop >/dev/null 2>&1; }
program_start
stop_during_dialog
wait_for 3 no_run_going || fail "the program's run still went 3 s after --stop during the dialog"
echo "the program on GNOME: from --stop during the dialog to the run's end $(( (${EPOCHREALTIME/./} - stopped) / 1000 )) ms"
dialog_closed || fail "the program's dialog stayed open after --stop"
wait_for 10 box_has_keyboard || fail "no stopped message after --stop during the dialog"
hand key 0xff0d  # the stopped message
sleep 0.5
program_run on
program_run again

# A key bound on GNOME runs `velmorin2 --start FILE`: the program takes the file at once and runs
# it on the portal session it has, so the desktop asks nothing, press after press.
for press in 1 2; do
  before=$(pointer_left)
  typed=$(events)
  started=${EPOCHREALTIME/./}
  "$program" --start "$work/click.vt2" || fail "velmorin2 --start was refused (press $press)"
  wait_for 20 more_events_than $((typed + 4)) || fail "the run of --start did not type (press $press)"
  echo "the program on GNOME: from velmorin2 --start to the first event $(( ($(first_event_after "$work/wev.log" "$started") - started) / 1000 )) ms"
  [ "$(pointer_left)" = "$before" ] || fail "the run of --start brought the desktop's dialog up again"
  wait_for 10 no_run_going || fail "the run of --start did not end"
done
kill -0 "$program_pid" || fail "the program ended"
echo PASS
