#!/usr/bin/env bash
# A private headless KDE (kwin_wayland with KDE's own portal), as its user sees the runner and
# the program: what a wev window receives from a run on the desktop the program picks for itself
# (the portal), the clipboard as another program reads it, also after the runner ended, a close
# request the portal cannot carry out, keypad digits and a key KDE's layout lacks, and the program's own runs, started with F5 and stopped with `velmorin2 --stop`.
# Prints, without checking them, the times from a run's start to the first input wev saw.
# Touches no compositor, portal or bus but the ones it starts.
#
#   kde_session.sh RUNNER PROGRAM
set -euo pipefail
runner=$(realpath "$1")
program=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail() {
  echo "FAIL: $*" >&2
  show_logs runner program hand kwin portal-backend portal
  for log in "$work"/wev-*.log; do
    echo "--- what $(basename "$log" .log) saw" >&2; wev_events "$log" | tr '\n' ' ' >&2; echo >&2
  done
  kde_windows >&2 || true
  exit 1
}
start_kde || fail "no KDE session"

# A wev window of its own for each part, at the top left corner of the screen, active; the one
# before it is closed. Its record goes to $work/wev-NAME.log.
group_gone() { ! kill -0 -- "-$1" 2>/dev/null; }
open_wev() {  # open_wev NAME
  if [ -n "${wev_group:-}" ]; then
    kill -- "-$wev_group" 2>/dev/null || true
    wait_for 10 group_gone "$wev_group" || fail "wev did not end"
  fi
  start_wev "$work/wev-$1.log"
  wait_for 15 kde_has_window wev || fail "no wev window"
  kde_focus wev 0 0 || fail "wev did not become active at 0, 0"
}
# wev's key presses and buttons, one a line, as wev_events gives them.
seen_by() { wev_events "$work/wev-$1.log"; }
# Whether wev saw this (a line of seen_by) at least COUNT times.
saw() {  # saw NAME LINE COUNT
  [ "$(seen_by "$1" | grep -cx "$2")" -ge "$3" ]
}
# Keys and buttons wev saw pressed and not released, one a line.
held_in() {  # held_in NAME
  awk '/\] (key|button): serial/ { split($0, a, "serial: "); split(a[2], b, ";");
         if (b[1] in seen) next; seen[b[1]] = 1
         match($0, /(key: [0-9]+; state|button: [0-9]+)/); what = substr($0, RSTART, RLENGTH)
         down[what] = ($0 ~ /state: 1/) }
       END { for (what in down) if (down[what]) print what }' "$work/wev-$1.log"
}
# Milliseconds from a time (microseconds) to the first key or button wev saw after it.
ms_to_first_event() {  # ms_to_first_event NAME START
  echo $(( ($(first_event_after "$work/wev-$1.log" "$2") - $2) / 1000 ))
}
same_or_fail() {  # same_or_fail WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    diff <(echo "$2") <(echo "$3") >&2 || true
    fail "$1"
  fi
}

# 1 and 2. The runner with --desktop auto (without it, it only records), on the desktop the
# program picks: the portal, as kwin offers none of wlroots' input protocols. It points, clicks
# and types into wev, and owns the clipboard while another program's window is active: wl-paste
# reads it while the run waits, alive, for the flag.
printf '%s\r\n' \
  'Pos：マウスの座標を [ 100 , 200 ] に変更する' \
  'Clk：マウスの [ 左ボタン ] をクリックする' \
  'Ost：文字列の [ OK7 ] を自動的に入力する' \
  'Osp：[ 0x0D : Enter ] を自動的に入力する' \
  'Osp：[ 0x09 : Tab ] を自動的に入力する' \
  'Osp：[ 0x74 : F5 ] を自動的に入力する' \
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
  'If*：[ f＝48 ] の条件を満たしたら、次はラベル [ wait ] から処理を続ける' >"$work/input.vt2"
open_wev runner
printf '0' >"$work/flag.bin"
started=${EPOCHREALTIME/./}
(cd "$work" && exec "$runner" --utf8 --desktop auto input.vt2) >"$work/runner.log" 2>&1 &
runner_pid=$!
pids+=($runner_pid)
wait_for 30 grep -q '^clipboard ' "$work/runner.log" || fail "the run never set the clipboard"
clip=$(timeout 5 wl-paste --no-newline 2>&1) || fail "wl-paste could not read the clipboard: $clip"
[ "$clip" = "Velmorin clip" ] || fail "the clipboard holds '$clip'"
printf '1' >"$work/flag.bin"
wait_for 30 sh -c "! kill -0 $runner_pid 2>/dev/null" || fail "the run did not end"
wait "$runner_pid" || fail "the runner ended with status $?"
echo "KDE: from the runner's start to the first event wev saw: $(ms_to_first_event runner "$started") ms"
# The text stays on the clipboard after the runner ended, until another program's.
check_clipboard_kept "$runner" "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" "Velmorin clip" \
  'wl-paste --no-newline' 'wl-copy other'

# The pointer came to 100, 200 (wev's top left corner is the screen's) before the click.
log=$work/wev-runner.log
moved=$(grep -nE '\] (enter|motion): .*x, y: 100\.000000, 200\.000000' "$log" | head -1 | cut -d: -f1)
clicked=$(grep -n '\] button: ' "$log" | head -1 | cut -d: -f1)
[ -n "$moved" ] || fail "the pointer never came to 100, 200 in wev"
[ -n "$clicked" ] && [ "$moved" -lt "$clicked" ] || fail "no click after the pointer came"
same_or_fail "wev saw other input from the runner" 'button 272 pressed
button 272 released
key o
key k
key 7
key Return
key Tab
key F5' "$(seen_by runner)"
[ -z "$(held_in runner)" ] || fail "the runner left down: $(held_in runner)"

# 3. Dst cannot close another program's window on the portal desktop: the run says so, goes on
# to type, and its exit status tells a script that not everything was done.
printf '%s\r\n' 'Dst：アクティブなウインドウを破棄する' 'Ost：文字列の [ Z ] を自動的に入力する' \
  >"$work/close.vt2"
open_wev close
status=0
(cd "$work" && exec "$runner" --utf8 --desktop auto close.vt2) >"$work/runner.log" 2>&1 ||
  status=$?
[ "$status" = 1 ] || fail "the runner ended with status $status after a Dst it could not do"
grep -qx 'message: このデスクトップでは他のプログラムのウィンドウを閉じられません' "$work/runner.log" ||
  fail "the run did not say that it cannot close the window"
wait_for 10 saw close 'key z' 1 || fail "the run did not go on after Dst"
same_or_fail "wev saw other input after Dst" 'key z' "$(seen_by close)"
kde_has_window wev || fail "wev was closed"

# 3b. The keypad codes ("a", "b", "i" are 0x61, 0x62, 0x69) type their digits; a key KDE's
# layout lacks (全角切替) fails its line with status 1, and nothing after it is typed.
printf '%s\r\n' 'Ost：文字列の [ abi ] を自動的に入力する' 'Osp：[ 0x7C : 全角切替 ] を自動的に入力する' \
  'Och：[ A ] を自動的に入力する' >"$work/keypad.vt2"
open_wev keypad
status=0
(cd "$work" && exec "$runner" --utf8 --desktop auto keypad.vt2) >"$work/runner.log" 2>&1 ||
  status=$?
[ "$status" = 1 ] || fail "the runner ended with status $status after a key KDE lacks"
grep -q '^message: デスクトップのキー配列に、仮想キーコード 0x7C のキー' "$work/runner.log" ||
  fail "the runner did not say the key is missing"
wait_for 10 saw keypad 'key 9' 1 || fail "the keypad codes did not type their digits"
sleep 0.3
same_or_fail "wev saw other keys from the keypad codes" 'key 1
key 2
key 9' "$(seen_by keypad)"

# 4. The program on KDE: it opens a task file, and F5 with the start question (Cancel is the
# default, OK the button before it) runs it; a hand on the portal presses the keys. The run clicks
# wev, which takes the keyboard, and types into it; it ends with the pointer elsewhere, so that
# wev sees the next run's first move at once. While forever.bin holds "1", the run types for ever
# instead. The run clicks at once: the program's own focus changes when it starts (each of which
# has Qt ask kwin to activate the main window again) must have landed before its first click.
printf '%s\r\n' \
  'Pos：マウスの座標を [ 100 , 200 ] に変更する' \
  'Clk：マウスの [ 左ボタン ] をクリックする' \
  'Var：変数 [ f ] の準備をする' \
  'Var：変数 [ p ] の準備をする' \
  'Var：変数 [ s ] の準備をする' \
  'Mov：変数 [ p ] の値を、数値 [ 1 ] に変更する' \
  'Mov：変数 [ s ] の値を、文字列 [ "forever.bin" ] に変更する' \
  'Psh：変数 [ s ] の値を、変数保管庫の [ 1 ] 段目に置く' \
  'Bin：変数保管庫 [ 1 ] 段目のフルパスより [ p ] バイト目の値を変数 [ f ] で受け取る' \
  'If*：[ f＝48 ] の条件を満たしたら、次はラベル [ once ] から処理を続ける' \
  'Lbl：*forever' \
  'Ost：文字列の [ ABC ] を自動的に入力する' \
  'Jmp：次はラベル [ forever ] から処理を続ける' \
  'Lbl：*once' \
  'Ost：文字列の [ OK7 ] を自動的に入力する' \
  'Pos：マウスの座標を [ 120 , 220 ] に変更する' | iconv -f UTF-8 -t CP932 >"$work/prog.vt2"
printf '0' >"$work/forever.bin"
start_hand portal_hand.py || fail "the hand has no portal session"

open_wev program
(cd "$work" && exec "$program" prog.vt2) >"$work/program.log" 2>&1 &
program_pid=$!
pids+=($program_pid)
main='Velmorin２ - .*prog.vt2'
# The caption names the file once the splash has gone.
wait_for 30 kde_has_window "$main" || fail "the main window did not open prog.vt2"

# Starts a run as the user does; $run_started is the time (microseconds) at which OK was pressed.
start_run() {
  kde_focus "$main" 660 0 || fail "the main window did not become active"
  hand key 0xffc2  # F5
  wait_for 15 kde_has_window 'Velmorin２' || fail "no start question"
  # kwin may leave the keyboard with the main window, as a click on the question would not.
  kde_focus 'Velmorin２' || fail "the start question did not become active"
  hand key 0xffe1+0xff09  # shift+Tab
  run_started=${EPOCHREALTIME/./}
  hand key 0x20
}
# Waits for the program's message box at the end of a run (its caption is the program's, as the
# start question's) and closes it with Enter, as the user does before the next F5.
close_box() {  # close_box WHAT
  wait_for 20 kde_has_window 'Velmorin２' || fail "no message box after $1"
  kde_focus 'Velmorin２' || fail "the message box after $1 did not become active"
  hand key 0xff0d
  wait_for 10 no_box || fail "the message box after $1 did not close"
}
no_box() { ! kde_has_window 'Velmorin２'; }
# The object paths of the program's portal sessions.
program_sessions() {
  gdbus introspect --session -d org.freedesktop.portal.Desktop \
    -o /org/freedesktop/portal/desktop/session -r | grep -o '/[^ ]*/velmorin_session[0-9]*' || true
}

start_run
wait_for 20 saw program 'key 7' 1 || fail "the program's run did not type"
same_or_fail "wev saw other input from the program's first run" 'button 272 pressed
button 272 released
key o
key k
key 7' "$(seen_by program)"
sessions=$(program_sessions)
[ -n "$sessions" ] || fail "the program has no portal session"
close_box "the first run"

# A second run in the same program types too, on the same portal session: a desktop that asks
# at each new session would not ask again.
start_run
wait_for 20 saw program 'key 7' 2 || fail "the program's second run did not type"
echo "KDE: from OK in the program's second run to the first event wev saw: $(ms_to_first_event program "$run_started") ms"
same_or_fail "wev saw other input from the program's second run" "$(printf '%s\n' \
  'button 272 pressed' 'button 272 released' 'key o' 'key k' 'key 7' \
  'button 272 pressed' 'button 272 released' 'key o' 'key k' 'key 7')" "$(seen_by program)"
same_or_fail "the second run opened another portal session" "$sessions" "$(program_sessions)"
close_box "the second run"

# A run that types for ever is stopped by `velmorin2 --stop`. The run ends with its message box;
# nothing was typed after the command, and no key or button is left down.
printf '1' >"$work/forever.bin"
start_run
wait_for 20 saw program 'key c' 2 || fail "the endless run does not type"
"$program" --stop >"$work/stop.log" 2>&1 || fail "velmorin2 --stop ended with $?: $(cat "$work/stop.log")"
typed=$(seen_by program | wc -l)
close_box "the stopped run"
[ "$(seen_by program | wc -l)" = "$typed" ] || fail "keys arrived after velmorin2 --stop"
[ -z "$(held_in program)" ] || fail "left down after velmorin2 --stop: $(held_in program)"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
echo PASS
