#!/usr/bin/env bash
# Starts the real program on a private Xvfb with openbox and uses it as a person would: opens a
# task file, starts the run with F5, confirms, and reads both store windows back through the
# clipboard; closes the program in the middle of a long wait; and lets a Dst line close it.
# A screenshot of the main window is kept in $ARTIFACTS when it names a folder and, when
# $SCREENSHOT names a file, written there too.
#
#   gui_run.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
# Screenshots stay with the test unless $ARTIFACTS names a folder to keep them in.
artifacts=${ARTIFACTS:-$work/artifacts}
start_x || fail "no X server"

# Window titles, as xdotool searches them (regular expressions).
main_title='^Velmorin２ - '
box_title='^Velmorin２$'


start_program() {
  (cd "$work" && exec "$program") >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  wait_for 15 has_window "${main_title}無題\\.vt2$" || fail "the main window did not appear"
  # The splash closes at a key that types a character.
  sleep 0.3
  xdotool key Escape
  xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
}

open_task_file() {
  xdotool key ctrl+o
  wait_for 10 has_window '^開く$' || fail "no file dialog"
  sleep 0.3
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_for 10 has_window "${main_title}.*$(basename "$1")$" || fail "the caption does not name $1"
}

start_run() {
  xdotool key F5
  wait_for 10 has_window "$box_title" || fail "no start question"
  question=$(window_with "$box_title")
  # Cancel is the default button; OK is the one before it.
  keys_to "$box_title" shift+Tab space
}

# A task list that works both stores: a counted loop, a string built in a keep row.
printf '%s\r\n' \
  'Var：変数 [ cnt ] の準備をする' \
  'Mov：変数 [ cnt ] の値を、数値 [ 0 ] に変更する' \
  'Var：変数 [ text ] の準備をする' \
  'Mov：変数 [ text ] の値を、文字列 [ "ab" ] に変更する' \
  'Psh：変数 [ text ] の値を、変数保管庫の [ 2 ] 段目に置く' \
  'Lbl：*loop' \
  'Inc：変数 [ cnt ] の値を [ 1 ] ほど増やす' \
  'Cat：変数保管庫の [ 2 ] 段目に文字列 [ "c" ] を追加' \
  'If*：[ cnt＜3 ] の条件を満たしたら、次はラベル [ loop ] から処理を続ける' \
  'Psh：変数 [ cnt ] の値を、変数保管庫の [ 15 ] 段目に置く' |
  iconv -f UTF-8 -t CP932 >"$work/stores.vt2"

start_program
open_task_file "$work/stores.vt2"
start_run
wait_for 10 another_window "$box_title" "$question" || fail "no end message"
sleep 0.3
mkdir -p "$artifacts"
import -window root "$artifacts/main-window.png" || true
if [ -n "${SCREENSHOT:-}" ]; then
  cp "$artifacts/main-window.png" "$SCREENSHOT" || fail "cannot write the screenshot to $SCREENSHOT"
fi
keys_to "$box_title" Return
wait_for 5 no_window "$box_title" || fail "the end message did not close"

read_store() {  # read_store SHORTCUT: shows the window, copies all its rows
  printf '' | xclip -selection clipboard
  xdotool key "$1"
  sleep 0.2
  xdotool key ctrl+c
  sleep 0.2
  xclip -o -selection clipboard
}
variables=$(read_store ctrl+v)
expected_variables=$'cnt       3\ntext      "ab"'
[ "$variables" = "$expected_variables" ] || fail "variable window shows:
$variables"
keep=$(read_store ctrl+k)
expected_keep=$(printf '%s\n' '00段目      -51' '01段目      -51' '02段目      "abccc"' \
  '03段目      -51' '04段目      -51' '05段目      -51' '06段目      -51' '07段目      -51' \
  '08段目      -51' '09段目      -51' '10段目      -51' '11段目      -51' '12段目      -51' \
  '13段目      -51' '14段目      -51' '15段目      3')
[ "$keep" = "$expected_keep" ] || fail "keep window shows:
$keep"

# The close box ends the program at once, also in the middle of a wait.
printf '%s\r\n' 'Wai：[ 60000 ] ミリ秒停止する' | iconv -f UTF-8 -t CP932 >"$work/wait.vt2"
xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
xdotool key ctrl+n
wait_for 10 has_window "$box_title" || fail "New did not ask"
keys_to "$box_title" shift+Tab space
open_task_file "$work/wait.vt2"
start_run
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the program ended before it was closed"
xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
xdotool key alt+F4
wait_for 5 sh -c "! kill -0 $program_pid 2>/dev/null" || fail "closing did not end the program during a wait"
# Dst with the program's own window in front closes it, which ends the program. The wait gives
# the window manager time to make the main window active again after the start question.
printf '%s\r\n' 'Wai：[ 1500 ] ミリ秒停止する' 'Dst：アクティブなウインドウを破棄する' \
  'Wai：[ 60000 ] ミリ秒停止する' |
  iconv -f UTF-8 -t CP932 >"$work/dst.vt2"
start_program
open_task_file "$work/dst.vt2"
start_run
sleep 0.3
xdotool windowactivate "$(window_with "$main_title")" >/dev/null 2>&1 || true
wait_for 10 sh -c "! kill -0 $program_pid 2>/dev/null" || fail "Dst on the program's own window did not end it"
echo "PASS (screenshot: $artifacts/main-window.png)"
