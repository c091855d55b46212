#!/usr/bin/env bash
# Composes a task list through the toolbox with the keyboard, as a person would, saves it with
# Save As, checks the file's bytes, runs it and reads the result back from the keep window.
# Runs on a private Xvfb with openbox.
#
#   compose_run.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
start_x || fail "no X server"

main_title='^Velmorin２ - '
box_title='^Velmorin２$'

launch_program
sleep 0.2
xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
sleep 0.2

# open_dialog INDEX CAPTION: Ctrl+T brings the toolbox back with the focus on the button used
# last (the first one at its first opening); Tab and Shift+Tab walk the column from there.
focused=0
open_dialog() {
  xdotool key ctrl+t
  sleep 0.2
  while [ "$focused" -lt "$1" ]; do xdotool key Tab; focused=$((focused + 1)); done
  while [ "$focused" -gt "$1" ]; do xdotool key shift+Tab; focused=$((focused - 1)); done
  xdotool key space
  wait_for 5 has_window "^$2\$" || fail "dialog $2 did not open"
  sleep 0.1
}
# add_line STEP...: each step is "t:TEXT" (typed) or "k:KEYS" (pressed); then OK (Enter) and
# close (Esc).
add_line() {
  for step in "$@"; do
    case $step in
      t:*) xdotool type --delay 10 "${step#t:}" ;;
      k:*) xdotool key ${step#k:} ;;
    esac
  done
  xdotool key Return
  sleep 0.1
  xdotool key Escape
  sleep 0.1
}

open_dialog 0 '変数を準備'
add_line t:Cnt                                     # capitals fold: cnt
open_dialog 1 '変数の値を変更'
# Tab walks the fields, then the kind options: Text1, Text2, Text1's kind, Text2's kind (number),
# then back to Text2.
add_line t:cnt 'k:Tab Tab Tab Down shift+Tab shift+Tab' t:007
open_dialog 11 'ラベルの新規作成'
add_line t:loop
open_dialog 2 '変数の値を増減'
add_line t:cnt 'k:Tab Down'                        # amount 0 → 1
open_dialog 13 '条件分岐'
# Text1 cnt; Text2 in number kind 0010 (fields Text1, Combo1, Text2, Text3, then the kinds of
# Text1 and Text2); then the comparison "＜" (three down from "＝": choosing a kind resets it);
# Text3 loop.
add_line t:cnt 'k:Tab Tab Tab Tab Tab Down shift+Tab shift+Tab shift+Tab' t:0010 \
  'k:shift+Tab Down Down Down Tab Tab' t:loop
open_dialog 3 '変数の値を待避'
add_line t:cnt 'k:Tab Down Down Down Down Down'       # keep row 5

# Save As through the file menu's access keys.
xdotool key alt+f
sleep 0.2
xdotool key a
wait_for 10 has_window '^名前を付けて保存$' || fail "no save dialog"
sleep 0.3
xdotool type --delay 5 "$work/composed.vt2"
xdotool key Return
wait_for 10 has_window "${main_title}.*composed\\.vt2$" || fail "the caption does not name the saved file"

expected=$(printf '%s\r\n' \
  'Var：変数 [ cnt ] の準備をする' \
  'Mov：変数 [ cnt ] の値を、数値 [ 7 ] に変更する' \
  'Lbl：*loop' \
  'Inc：変数 [ cnt ] の値を [ 1 ] ほど増やす' \
  'If*：[ cnt＜10 ] の条件を満たしたら、次はラベル [ loop ] から処理を続ける' \
  'Psh：変数 [ cnt ] の値を、変数保管庫の [ 5 ] 段目に置く' | iconv -f UTF-8 -t CP932 | od -An -tx1)
actual=$(od -An -tx1 "$work/composed.vt2")
[ "$expected" = "$actual" ] || fail "the saved file holds:
$(iconv -f CP932 -t UTF-8 "$work/composed.vt2")"

xdotool key F5
wait_for 10 has_window "$box_title" || fail "no start question"
question=$(window_with "$box_title")
keys_to "$box_title" shift+Tab space
wait_for 10 another_window "$box_title" "$question" || fail "no end message"
sleep 0.2
keys_to "$box_title" Return
wait_for 5 no_window "$box_title" || fail "the end message did not close"
printf '' | xclip -selection clipboard
xdotool key ctrl+k
sleep 0.2
xdotool key ctrl+c
sleep 0.2
row=$(xclip -o -selection clipboard | sed -n 6p)
[ "$row" = '05段目      10' ] || fail "keep row 5 shows '$row'"

echo "PASS"
