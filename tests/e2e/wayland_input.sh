#!/usr/bin/env bash
# Runs a task list through velmorin2-run on the wlroots desktop of a private headless sway and
# checks what a native Wayland window of our own received: pointer position, clicks, keys, the
# clipboard as another program reads it, and the close request. Then the program itself, on
# Wayland, runs a task file with F5 and the same window sees the keys. Touches no compositor but
# the one it starts.
#
#   wayland_input.sh RUNNER PROGRAM RECEIVER
set -euo pipefail
runner=$(realpath "$1")
program=$(realpath "$2")
receiver=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
# Screenshots stay with the test unless $ARTIFACTS names a folder to keep them in.
artifacts=${ARTIFACTS:-$work/artifacts}
fail() {
  echo "FAIL: $*" >&2
  show_logs receiver runner program
  exit 1
}
start_sway || fail "no compositor"

# A headless sway has no mouse, and a seat that gains its first pointer swallows that pointer's
# first press. A stand-in mouse (a runner waiting, with its virtual pointer) stays plugged in for
# the whole test, as the user's own mouse is in a real session.
printf '%s\r\n' 'Wai：[ 100000 ] ミリ秒停止する' >"$work/mouse.vt2"
"$runner" --utf8 --desktop wayland "$work/mouse.vt2" >"$work/mouse.log" 2>&1 &
pids+=($!)

# The runner on the wlroots desktop.
printf '%s\r\n' \
  'Pos：マウスの座標を [ 100 , 200 ] に変更する' \
  'Clk：マウスの [ 左ボタン ] をクリックする' \
  'Clk：マウスの [ 右ボタン ] をクリックする' \
  'Och：[ A ] を自動的に入力する' \
  'Ost：文字列の [ B12 ] を自動的に入力する' \
  'Osp：[ 0x0D : Enter ] を自動的に入力する' \
  'Osp：[ 0x09 : Tab ] を自動的に入力する' \
  'Osp：[ 0x08 : BackSpace ] を自動的に入力する' \
  'Osp：[ 0x74 : F5 ] を自動的に入力する' \
  'Osp：[ 0x7B : F12 ] を自動的に入力する' \
  'Och：[ a ] を自動的に入力する' \
  'Osp：[ 0xF4 : 半角切替 ] を自動的に入力する' \
  'Var：変数 [ s ] の準備をする' \
  'Mov：変数 [ s ] の値を、文字列 [ "Velmorin clip" ] に変更する' \
  'Psh：変数 [ s ] の値を、変数保管庫の [ 0 ] 段目に置く' \
  'Cls：変数保管庫の [ 0 ] 段目の文字列をクリップボードへ送信' \
  'Var：変数 [ f ] の準備をする' \
  'Var：変数 [ p ] の準備をする' \
  'Mov：変数 [ p ] の値を、数値 [ 1 ] に変更する' \
  'Mov：変数 [ s ] の値を、文字列 [ "flag.bin" ] に変更する' \
  'Psh：変数 [ s ] の値を、変数保管庫の [ 1 ] 段目に置く' \
  'Lbl：*wait' \
  'Wai：[ 20 ] ミリ秒停止する' \
  'Bin：変数保管庫 [ 1 ] 段目のフルパスより [ p ] バイト目の値を変数 [ f ] で受け取る' \
  'If*：[ f＝48 ] の条件を満たしたら、次はラベル [ wait ] から処理を続ける' \
  'Dst：アクティブなウインドウを破棄する' >"$work/input.vt2"

start_receiver
printf '0' >"$work/flag.bin"
started=${EPOCHREALTIME/./}
(cd "$work" && exec "$runner" --utf8 --desktop wayland input.vt2) >"$work/runner.log" 2>&1 &
runner_pid=$!
pids+=($runner_pid)
echo "sway: from the runner's start to the first click $(ms_until_line "$work/receiver.log" '^button-press' "$started") ms"

# The clipboard is read while another window has the focus and the runner waits, alive.
wait_for 30 grep -q '^clipboard ' "$work/runner.log" || fail "the run never set the clipboard"
clip=$(timeout 5 wl-paste --no-newline 2>&1) || fail "wl-paste could not read the clipboard: $clip"
[ "$clip" = "Velmorin clip" ] || fail "clipboard holds '$clip'"
printf '1' >"$work/flag.bin"

wait_for 30 sh -c "! kill -0 $runner_pid 2>/dev/null" || fail "the run did not end"
wait "$runner_pid" || fail "runner exit status $?"
wait_for 10 grep -q '^closed$' "$work/receiver.log" || fail "Dst did not close the receiver"
# The text Cls left stays on the clipboard after the runner ended, until another program's.
check_clipboard_kept "$runner" "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" "Velmorin clip" \
  'wl-paste --no-newline' 'wl-copy other'

# The pointer went to (100, 200) before the first click.
first_click=$(grep -n '^button-press' "$work/receiver.log" | head -1 | cut -d: -f1)
moved=$(grep -n '^motion 100 200$' "$work/receiver.log" | head -1 | cut -d: -f1)
[ -n "$moved" ] || fail "no motion to 100 200"
[ "$moved" -lt "$first_click" ] || fail "the click came before the move"

expected='button-press 1
button-release 1
button-press 3
button-release 3
key-press a "a"
key-release a
key-press b "b"
key-release b
key-press 1 "1"
key-release 1
key-press 2 "2"
key-release 2
key-press Return
key-release Return
key-press Tab
key-release Tab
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
closed'
actual=$(grep -v '^motion\|^ready' "$work/receiver.log")
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "the receiver saw other input"
fi

# The program on Wayland: open a task file, start it with F5, and the receiver sees its keys.
main_title='Velmorin２ - '
printf '%s\r\n' 'Wai：[ 1500 ] ミリ秒停止する' 'Ost：文字列の [ OK7 ] を自動的に入力する' |
  iconv -f UTF-8 -t CP932 >"$work/gui.vt2"
(cd "$work" && exec "$program") >"$work/program.log" 2>&1 &
pids+=($!)
program_pid=$!
wait_for 15 sway_has_window "${main_title}無題\\.vt2" || fail "the main window did not appear"
# sway draws the windows' frames, so the program does not load the OpenGL driver that Qt would
# need to draw its own.
if grep -q 'libEGL_mesa' "/proc/$program_pid/maps"; then
  fail "the program loaded an OpenGL driver although sway draws the window frames"
fi
sleep 0.3
wtype -k Escape  # the splash closes at a key
sleep 0.3
sway_focus "^${main_title}"
wtype -M ctrl -k o -m ctrl
wait_for 10 sway_has_window '開く' || fail "no file dialog"
sleep 0.3
wtype "$work/gui.vt2"
wtype -k Return
wait_for 10 sway_has_window "${main_title}.*gui\\.vt2" || fail "the caption does not name gui.vt2"

start_receiver
sway_focus "^${main_title}"
sleep 0.3
wtype -k F5
wait_for 10 sway_has_window 'Velmorin２' || fail "no start question"
sleep 0.3
# Cancel is the default button; OK is the one before it.
wtype -M shift -k Tab -m shift -k space
sleep 0.3
sway_focus '^velmorin-receiver$'
wait_for 15 grep -q '^key-release 7$' "$work/receiver.log" || fail "the receiver did not get the run's keys"
typed=$(grep '^key-press' "$work/receiver.log" | tr '\n' ' ')
[ "$typed" = 'key-press o "o" key-press k "k" key-press 7 "7" ' ] || fail "the program typed: $typed"
mkdir -p "$artifacts"
sway_focus "^${main_title}"
sleep 0.5
grim "$artifacts/wayland-main-window.png" || true

# A run that clicks at once: from OK to the receiver's first press is the time the program takes
# to have its window active again once the question has gone (no stillness waited for).
read -r cx cy < <(swaymsg -t get_tree | python3 -c '
import json, sys
def find(node):
    if node.get("name") == "velmorin-receiver":
        r = node["rect"]; print(r["x"] + r["width"] // 2, r["y"] + r["height"] // 2); sys.exit()
    for child in node.get("nodes", []) + node.get("floating_nodes", []): find(child)
find(json.load(sys.stdin))')
# The first run's end message is answered first.
wait_for 10 sway_has_window 'Velmorin２' || fail "no end message after the first run"
sway_focus '^Velmorin２$'
sleep 0.3
wtype -k Return
wait_for 10 eval '! sway_has_window Velmorin２' || fail "the end message did not close"
printf '%s\r\n' "Pos：マウスの座標を [ $cx , $cy ] に変更する" 'Clk：マウスの [ 左ボタン ] をクリックする' |
  iconv -f UTF-8 -t CP932 >"$work/click.vt2"
sway_focus "^${main_title}"
sleep 0.3
wtype -M ctrl -k o -m ctrl
wait_for 10 sway_has_window '開く' || fail "no file dialog for click.vt2"
sleep 0.3
wtype "$work/click.vt2"
wtype -k Return
# Opening a file in place of a list asks first whether to clear it: OK is before Cancel.
wait_for 10 sway_has_window 'Velmorin２' || fail "opening click.vt2 did not ask to clear the list"
sleep 0.3
wtype -M shift -k Tab -m shift -k space
wait_for 10 sway_has_window "${main_title}.*click\\.vt2" || fail "the caption does not name click.vt2"
sleep 0.3
presses=$(grep -c '^button-press' "$work/receiver.log" || true)
wtype -k F5
wait_for 10 sway_has_window 'Velmorin２' || fail "no start question for click.vt2"
sleep 0.3
wtype -M shift -k Tab -m shift
started=${EPOCHREALTIME/./}
wtype -k space
clicked() { [ "$(grep -c '^button-press' "$work/receiver.log" || true)" -gt "$presses" ]; }
for ((i = 0; i < 2000; i++)); do clicked && break; sleep 0.005; done
clicked || fail "the program's click did not reach the receiver"
echo "the program on sway: from the start question's OK to the first click $(( (${EPOCHREALTIME/./} - started) / 1000 )) ms"

# Two outputs side by side, the second added while a run goes on and at scale 2 (640x400 in the
# layout, at 1280,0), then rescaled: Pos lands where asked on each as the layout is then.
# A receiver fills each output, so a position in it is the layout's less the output's.
printf '%s\r\n' \
  'Pos：マウスの座標を [ 5 , 5 ] に変更する' \
  'Var：変数 [ f ] の準備をする' \
  'Var：変数 [ p ] の準備をする' \
  'Var：変数 [ s ] の準備をする' \
  'Mov：変数 [ s ] の値を、文字列 [ "flag.bin" ] に変更する' \
  'Psh：変数 [ s ] の値を、変数保管庫の [ 1 ] 段目に置く' \
  'Mov：変数 [ p ] の値を、数値 [ 1 ] に変更する' \
  'Lbl：*first' \
  'Wai：[ 20 ] ミリ秒停止する' \
  'Bin：変数保管庫 [ 1 ] 段目のフルパスより [ p ] バイト目の値を変数 [ f ] で受け取る' \
  'If*：[ f＝48 ] の条件を満たしたら、次はラベル [ first ] から処理を続ける' \
  'Pos：マウスの座標を [ 100 , 200 ] に変更する' \
  'Wai：[ 100 ] ミリ秒停止する' \
  'Pos：マウスの座標を [ 1380 , 250 ] に変更する' \
  'Wai：[ 100 ] ミリ秒停止する' \
  'Cal：[ 0－99999 ] を計算し、その計算結果を変数 [ f ] に格納する' \
  'Pos：マウスの座標を [ 99999 , f ] に変更する' \
  'Mov：変数 [ p ] の値を、数値 [ 2 ] に変更する' \
  'Lbl：*second' \
  'Wai：[ 20 ] ミリ秒停止する' \
  'Bin：変数保管庫 [ 1 ] 段目のフルパスより [ p ] バイト目の値を変数 [ f ] で受け取る' \
  'If*：[ f＝48 ] の条件を満たしたら、次はラベル [ second ] から処理を続ける' \
  'Pos：マウスの座標を [ 2000 , 600 ] に変更する' >"$work/outputs.vt2"
printf '00' >"$work/flag.bin"
(cd "$work" && exec "$runner" --utf8 --desktop wayland outputs.vt2) >"$work/runner.log" 2>&1 &
runner_pid=$!
pids+=($runner_pid)
wait_for 10 grep -q '^pointer 5 5$' "$work/runner.log" || fail "the outputs run did not start"

swaymsg create_output >/dev/null || fail "sway made no second output"
second=$(swaymsg -t get_outputs | grep -o '"name": "HEADLESS-[0-9]*"' | cut -d'"' -f4 |
  grep -vx HEADLESS-1 | head -1)
[ -n "$second" ] || fail "no second output"
swaymsg output "$second" resolution 1280x800 position 1280 0 scale 2 >/dev/null
for side in left right; do
  # A workspace of its own on each output, so that the window fills it.
  if [ "$side" = left ]; then swaymsg focus output HEADLESS-1 >/dev/null; else swaymsg focus output "$second" >/dev/null; fi
  swaymsg workspace "$side" >/dev/null
  "$receiver" >"$work/$side.log" 2>"$work/$side.err" &
  pids+=($!)
  wait_for 10 grep -q '^ready$' "$work/$side.log" || fail "the $side receiver did not get the focus"
done
sleep 0.3
printf '10' >"$work/flag.bin"
wait_for 10 grep -q '^motion 639 0$' "$work/right.log" ||
  fail "Pos beyond the layout did not stop at the second output's corner: $(tr '\n' ' ' <"$work/right.log")"
grep -q '^motion 100 200$' "$work/left.log" ||
  fail "Pos 100, 200 missed the first output: $(tr '\n' ' ' <"$work/left.log")"
grep -q '^motion 100 250$' "$work/right.log" ||
  fail "Pos 1380, 250 missed the scaled second output: $(tr '\n' ' ' <"$work/right.log")"

# The second output goes to scale 1: it covers 1280x800 of the layout now, at 1280,0. The Pos
# is the run's last line: it lands even though the runner leaves at once.
swaymsg output "$second" scale 1 >/dev/null
sleep 0.5
printf '11' >"$work/flag.bin"
wait_for 10 grep -q '^motion 720 600$' "$work/right.log" ||
  fail "Pos 2000, 600 missed the rescaled output: $(tr '\n' ' ' <"$work/right.log")"
wait "$runner_pid" || fail "outputs runner exit status $?"

# A runner typing for ever is reached by `velmorin2 --stop` (the stop key on Wayland): it ends
# with exit status 130, nothing is typed after the command, and no key is left down.
printf '%s\r\n' 'Lbl：*top' 'Ost：文字列の [ ABC ] を自動的に入力する' \
  'Jmp：次はラベル [ top ] から処理を続ける' >"$work/typing.vt2"
swaymsg focus output HEADLESS-1 >/dev/null
(cd "$work" && exec "$runner" --utf8 --desktop wayland typing.vt2) >"$work/typing.log" 2>&1 &
runner_pid=$!
pids+=($runner_pid)
wait_for 10 grep -q '^key-press' "$work/left.log" || fail "the typing runner does not type"
sent=${EPOCHREALTIME/./}
"$program" --stop || fail "--stop did not reach the runner"
answered=${EPOCHREALTIME/./}
status=0
wait "$runner_pid" || status=$?
[ "$status" = 130 ] || fail "the runner ended with $status after --stop"
typed=$(grep -c '^key-' "$work/left.log")
sleep 0.5
[ "$(grep -c '^key-' "$work/left.log")" = "$typed" ] || fail "keys arrived after --stop"
awk '/^key-press/ { down[$2] = 1 } /^key-release/ { down[$2] = 0 }
     END { for (k in down) if (down[k]) exit 1 }' "$work/left.log" || fail "a key is left down after --stop"
echo "velmorin2 --stop on sway answered in $(( (answered - sent) / 1000 )) ms"
echo "PASS (screenshot: $artifacts/wayland-main-window.png)"
