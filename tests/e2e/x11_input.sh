#!/usr/bin/env bash
# Runs a task list through velmorin2-run on the X11 desktop of a private Xvfb with openbox, and
# checks what a window of our own received: pointer position, clicks, keys, the clipboard as
# another program reads it, and the close request. Touches no display but the one it starts.
#
#   x11_input.sh RUNNER RECEIVER
set -euo pipefail
runner=$(realpath "$1")
receiver=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail() { echo "FAIL: $*" >&2; echo "--- receiver"; cat "$work/receiver.log" >&2 || true; echo "--- runner"; cat "$work/runner.log" >&2 || true; exit 1; }
start_x || fail "no X server"

start_receiver
wait_for 5 sh -c 'xprop -root _NET_ACTIVE_WINDOW | grep -vq "0x0$"' || fail "no active window"

printf '0' >"$work/flag.bin"
started=${EPOCHREALTIME/./}
(cd "$work" && exec "$runner" --utf8 --desktop x11 "$here/input.vt2") >"$work/runner.log" 2>&1 &
runner_pid=$!
pids+=($runner_pid)
echo "X11: from the runner's start to the first click $(ms_until_line "$work/receiver.log" '^button-press' "$started") ms"

wait_for 30 grep -q '^clipboard ' "$work/runner.log" || fail "the run never set the clipboard"
clip=$(xclip -o -selection clipboard 2>&1) || fail "xclip could not read the clipboard: $clip"
[ "$clip" = "Velmorin clip" ] || fail "clipboard holds '$clip'"
# The keypad 1 typed so far went with Num Lock off (the server starts so); the one after the
# flag goes with it on. Only this private server's lock changes.
xdotool key Num_Lock
printf '1' >"$work/flag.bin"

wait_for 30 sh -c "! kill -0 $runner_pid 2>/dev/null" || fail "the run did not end"
wait "$runner_pid" || fail "runner exit status $?"
wait_for 10 grep -q '^closed$' "$work/receiver.log" || fail "Dst did not close the receiver"
# The text Cls left stays on the clipboard after the runner ended, until another program's.
check_clipboard_kept "$runner" "DISPLAY=$DISPLAY" "Velmorin clip" \
  'xclip -o -selection clipboard' 'printf other | xclip -selection clipboard -loops 1'

# The pointer went to (100, 200) before the first click.
first_click=$(grep -n '^button-press' "$work/receiver.log" | head -1 | cut -d: -f1)
grep -n '^motion 100 200$' "$work/receiver.log" | head -1 | cut -d: -f1 | {
  read -r moved || fail "no motion to 100 200"
  [ "$moved" -lt "$first_click" ] || fail "the click came before the move"
}

expected='button-press 1
button-release 1
button-press 3
button-release 3
key-press a/A "a"
key-release a/A
key-press b/B "b"
key-release b/B
key-press 1/exclam "1"
key-release 1/exclam
key-press 2/at "2"
key-release 2/at
key-press Return
key-release Return
key-press Tab/ISO_Left_Tab
key-release Tab/ISO_Left_Tab
key-press BackSpace
key-release BackSpace
key-press F5
key-release F5
key-press F12
key-release F12
key-press KP_1 "1"
key-release KP_1
key-press Hankaku
key-release Hankaku
key-press Num_Lock
key-release Num_Lock
key-press KP_1 "1" numlock
key-release KP_1
closed'
actual=$(grep -v '^motion\|^ready' "$work/receiver.log")
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the receiver saw other input"
fi
grep -q '^message: 終了しました$' "$work/runner.log" || fail "no end message"

# A position beyond the screen (1280x900) stops at its nearest edge: XTest's 16-bit coordinates
# must not wrap it round to the other side.
for far in '65636 100 1279 100' '40000 -40000 1279 0' '-40000 40000 0 899'; do
  read -r x y want_x want_y <<<"$far"
  # A number written in a line has no sign: a negative one comes from a calculation.
  sign() { if [ "$1" -lt 0 ]; then echo "－${1#-}"; else echo "＋$1"; fi; }
  printf '%s\r\n' 'Var：変数 [ x ] の準備をする' 'Var：変数 [ y ] の準備をする' \
    "Cal：[ 0$(sign "$x") ] を計算し、その計算結果を変数 [ x ] に格納する" \
    "Cal：[ 0$(sign "$y") ] を計算し、その計算結果を変数 [ y ] に格納する" \
    'Pos：マウスの座標を [ x , y ] に変更する' >"$work/far.vt2"
  "$runner" --utf8 --desktop x11 "$work/far.vt2" >"$work/runner.log" 2>&1 ||
    fail "runner exit status $? for Pos $x, $y"
  grep -q "^pointer $x $y\$" "$work/runner.log" || fail "the run did not ask for $x, $y"
  at=$(xdotool getmouselocation --shell | grep -E '^[XY]=' | tr '\n' ' ')
  [ "$at" = "X=$want_x Y=$want_y " ] || fail "Pos $x, $y put the pointer at $at"
done
echo "PASS"
