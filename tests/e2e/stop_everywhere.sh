#!/usr/bin/env bash
# Every run stops, whoever started it, on a private Xvfb with openbox: two programs and a
# velmorin2-run type into a window of our own at once, and one `velmorin2 --stop` ends all three
# with nothing typed after it (the time from the command to the last event the window saw is
# printed). The stop key's own release never reaches that window. SIGTERM to a program that
# types, with a changed task list, ends it at once with nothing held and keeps the list, which
# the next start offers back. velmorin2-run lets go of what it holds on SIGHUP and on two quick
# SIGINTs. The program is gone soon after its window closes.
#
#   stop_everywhere.sh PROGRAM RUNNER RECEIVER
set -euo pipefail
program=$(realpath "$1")
runner=$(realpath "$2")
receiver=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail() {
  echo "FAIL: $*" >&2
  show_logs receiver program1 program2 runner
  exit 1
}
start_x || fail "no X server"
main_title='^Velmorin２ - '
box_title='^Velmorin２$'

# Clicks into the receiver and types, for ever.
utf8_task 'Lbl：*top' 'Pos：マウスの座標を [ 100 , 100 ] に変更する' \
  'Clk：マウスの [ 左ボタン ] をクリックする' 'Ost：文字列の [ ABC ] を自動的に入力する' \
  'Jmp：次はラベル [ top ] から処理を続ける' >"$work/typing.vt2"

stamp_lines() { while IFS= read -r line; do printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"; done; }
"$receiver" 2>"$work/receiver.err" | stamp_lines >"$work/receiver.log" &
pids+=($!)
wait_for 10 grep -q ' ready$' "$work/receiver.log" ||
  xdotool search --name '^velmorin-receiver$' windowactivate >/dev/null 2>&1 || true
wait_for 10 grep -q ' ready$' "$work/receiver.log" || fail "the receiver did not get the focus"
xdotool search --name '^velmorin-receiver$' windowmove 0 0 >/dev/null 2>&1 || true

presses() { grep -c ' key-press' "$work/receiver.log" || true; }
events() { grep -c ' key-\| button-' "$work/receiver.log" || true; }
# Nothing is left down: the last event of every key and button is its release. (Runs typing at
# once share the keyboard, so one may press a key another holds: presses and releases need not
# pair up.)
nothing_held() {
  awk '$2 ~ /^(key|button)-press$/ { down[$3] = 1 } $2 ~ /^(key|button)-release$/ { down[$3] = 0 }
       END { for (k in down) if (down[k]) { print "held: " k; bad = 1 } exit bad }' \
    "$work/receiver.log"
}
# A child that ended is gone even before the shell reaps it.
gone() { [ ! -e "/proc/$1" ] || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
typing_resumed() { local before=$1; wait_for 20 sh -c "[ \$(grep -c ' key-press' '$work/receiver.log') -gt $before ]"; }
# Waits until the receiver has had no input for 0.5 s.
quiet() {
  local last=-1 now
  while now=$(events); [ "$now" != "$last" ]; do last=$now; sleep 0.5; done
}

# --- The registry: nothing runs, and a socket whose process is gone.
status=0
"$program" --stop 2>"$work/stop.err" || status=$?
[ "$status" = 1 ] || fail "--stop with nothing running answered $status"
grep -q '実行中のタスクはありません' "$work/stop.err" || fail "--stop did not say that nothing runs"
mkdir -p -m 700 "$XDG_RUNTIME_DIR/velmorin2"
stale="$XDG_RUNTIME_DIR/velmorin2/2147483.sock"
python3 -c "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])" "$stale"
"$program" --pause 2>/dev/null && fail "--pause with nothing running answered 0"
[ ! -e "$stale" ] || fail "the socket of a process that is gone was left"

# --- Two programs and a runner typing at once; one --stop ends them all.
start_typing_program() {  # start_typing_program N
  (cd "$work" && exec "$program" --run "$work/typing.vt2") >"$work/program$1.log" 2>&1 &
  pids+=($!)
  eval "program$1_pid=$!"
  local before; before=$( (xdotool search --onlyvisible --name "$main_title" 2>/dev/null || true) | wc -l)
  wait_for 15 sh -c "[ \$(xdotool search --onlyvisible --name '$main_title' 2>/dev/null | wc -l) -gt $before ]" ||
    fail "program $1 did not start"
  sleep 0.3
  xdotool key Escape  # the splash; the file opens and its run asks
  wait_for 10 has_window "$box_title" || fail "program $1 asked no start question"
  keys_to "$box_title" shift+Tab space
  typing_resumed "$(presses)" || fail "program $1 does not type"
}
start_typing_program 1
# The second program's window must not cover the point the runs click.
xdotool windowmove "$(window_with "${main_title}")" 420 280 >/dev/null 2>&1 || true
# Program 1 clicks into the receiver, which takes the focus from program 2's splash and box:
# it holds while program 2 starts, and goes on with it.
"$program" --pause || fail "--pause found no run"
quiet
start_typing_program 2
"$program" --resume || fail "--resume found no run"
(cd "$work" && exec "$runner" --desktop x11 "$work/typing.vt2") >"$work/runner.log" 2>&1 &
runner_pid=$!
pids+=($runner_pid)
wait_for 10 grep -q '^key-down' "$work/runner.log" || fail "the runner does not type"
[ "$(ls "$XDG_RUNTIME_DIR/velmorin2" | grep -c '\.sock$')" = 3 ] ||
  fail "not three sockets: $(ls "$XDG_RUNTIME_DIR/velmorin2")"
typing_resumed "$(presses)" || fail "nothing types"
sent=${EPOCHREALTIME/./}
"$program" --stop || fail "--stop found no run"
quiet
last=$(awk '$2 ~ /^(key|button)-/ { t = $1 } END { print t }' "$work/receiver.log")
echo "--stop with three runs typing: the last event came $(( (last - sent) / 1000 )) ms after the command"
runner_status=0
wait "$runner_pid" || runner_status=$?
[ "$runner_status" = 130 ] || fail "the runner ended with $runner_status after --stop"
grep -q '^stopped$' "$work/runner.log" || fail "the runner did not say stopped"
nothing_held || fail "a key or button is left down after --stop"
# Each program shows its stopped message; both stay, neither took the other's socket. Return
# goes only to a box that has the keyboard: one closing may still be listed a moment.
wait_for 5 has_window "$box_title" || fail "no stopped message"
sleep 0.5
wait_for 8 return_to "$box_title" || fail "a stopped message stayed"
status=0
"$program" --stop 2>/dev/null || status=$?
[ "$status" = 1 ] || fail "--stop with two idle programs answered $status"

# --- The stop key held for a while: neither its press nor its release reaches the receiver.
xdotool windowactivate --sync "$(window_with "${main_title}")" >/dev/null 2>&1 || true
xdotool key F5
wait_for 10 has_window "$box_title" || fail "no start question"
keys_to "$box_title" shift+Tab space
typing_resumed "$(presses)" || fail "the run does not type"
xdotool keydown Pause
sleep 0.3
xdotool keyup Pause
wait_for 5 has_window "$box_title" || fail "the stop key did not stop the run"
quiet
! grep -q ' key-\(press\|release\) Pause' "$work/receiver.log" ||
  fail "the stop key reached the focused window"
nothing_held || fail "a key is left down after the stop key"
keys_to "$box_title" Return

# --- A menu opened with the mouse and closed with Esc leaves the menu bar: a letter typed next
# opens no menu.
# The program's menus that are open: its override-redirect windows that are mapped.
open_menus() {
  local count=0 id
  for id in $(xwininfo -root -children | awk '/"velmorin2"/ { print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
      xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' && count=$((count + 1))
  done
  echo "$count"
}
id=$(window_with "${main_title}.*typing.vt2\$")
xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
eval "$(xdotool getwindowgeometry --shell "$id")"
# 実行 is the third title of the menu bar, just above the client area's top.
xdotool mousemove $((X + 141)) $((Y - 13)) click 1
wait_for 5 sh -c "[ \$(xwininfo -root -children | grep -c '\"velmorin2\"') -gt 0 ]"
sleep 0.3
[ "$(open_menus)" = 1 ] || fail "clicking 実行 opened no menu"
xdotool key Escape
sleep 0.3
xdotool key s
sleep 0.5
[ "$(open_menus)" = 0 ] || fail "a letter typed after closing a menu with Esc opened a menu"

# --- Quitting: the process is gone soon after its window.
keys_to "$main_title.*typing.vt2\$" alt+F4
closed=${EPOCHREALTIME/./}
wait_for 10 sh -c "[ \$(xdotool search --onlyvisible --name '$main_title' 2>/dev/null | wc -l) -lt 2 ]" ||
  fail "the window did not close"
wait_for 5 eval "gone $program1_pid || gone $program2_pid" ||
  fail "no program ended after its window closed"
echo "closed to process gone: $(( (${EPOCHREALTIME/./} - closed) / 1000 )) ms (polled)"

# --- SIGTERM while typing, with a changed list: at once, nothing held, the list kept.
for pid in "$program1_pid" "$program2_pid"; do kill "$pid" 2>/dev/null || true; done
wait_for 10 no_window "$main_title" || fail "the programs did not end"
launch() {
  (cd "$work" && exec "$program" "$@") >"$work/program1.log" 2>&1 &
  program1_pid=$!
  pids+=($program1_pid)
}
launch "$work/typing.vt2"
wait_for 15 has_window "$main_title" || fail "the program did not start"
sleep 0.3
xdotool key Escape
wait_for 10 has_window "${main_title}.*typing.vt2\$" || fail "the program did not open the file"
xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
xdotool key ctrl+t
sleep 0.3
xdotool key space
wait_for 5 has_window '^変数を準備$' || fail "the toolbox did not open 変数を準備"
sleep 0.2
xdotool type --delay 10 kept
xdotool key Return
sleep 0.2
xdotool key Escape
sleep 0.2
xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
xdotool key F5
wait_for 10 has_window "$box_title" || fail "no start question"
keys_to "$box_title" shift+Tab space
typing_resumed "$(presses)" || fail "the run does not type"
until [[ $(tail -1 "$work/receiver.log") == *key-press* ]]; do sleep 0.005; done
signalled=${EPOCHREALTIME/./}
kill -TERM "$program1_pid"
wait_for 5 gone "$program1_pid" || fail "SIGTERM did not end the program"
echo "SIGTERM to process gone: $(( (${EPOCHREALTIME/./} - signalled) / 1000 )) ms (polled)"
quiet
after=$(awk -v t="$signalled" '$1 > t && $2 ~ /^key-press$/' "$work/receiver.log" | wc -l)
[ "$after" -le 1 ] || fail "$after keys were typed after SIGTERM"
nothing_held || fail "a key is left down after SIGTERM"
ls "$HOME/.local/state/velmorin2/"recovery-*.vt2 >/dev/null 2>&1 || fail "no recovery copy was kept"
# The next start offers the list back; restored, it is the changed list, unsaved.
launch
wait_for 15 has_window "$main_title" || fail "the program did not start again"
sleep 0.3
xdotool key Escape
wait_for 10 has_window "$box_title" || fail "the recovery copy was not offered"
keys_to "$box_title" Return
wait_for 5 has_window "${main_title}.*typing.vt2\$" || fail "the restored list lost its file's name"
# The copy stays until the restored list is saved; ended again unsaved, the list is kept once,
# in a new copy that replaces the old one.
copies() { ls "$HOME/.local/state/velmorin2/"recovery-*.vt2 2>/dev/null || true; }
restored_from=$(copies)
[ "$(copies | wc -l)" = 1 ] || fail "not one copy after restoring: $(copies)"
kill -TERM "$program1_pid"
wait_for 5 gone "$program1_pid" || fail "SIGTERM did not end the idle program"
[ "$(copies | wc -l)" = 1 ] && [ "$(copies)" != "$restored_from" ] ||
  fail "the restored list, still unsaved, was not kept again once: $(copies)"

# --- velmorin2-run's stop key, held a while and with modifiers: the runner takes the key's
# release as the program does, before it ends, so the receiver sees no release whose press it
# did not see. Released first, the modifiers were pressed where the receiver saw them; released
# after the key, they reach it too.
no_stray_release() {  # no_stray_release SINCE: among the receiver's events after that stamp
  awk -v t="$1" '$2 ~ /^key-press$/ { down[$3] = 1 }
       $2 ~ /^key-release$/ { if (!down[$3] && $1 > t) { print "stray release: " $3; bad = 1 }
                              down[$3] = 0 }
       END { exit bad }' "$work/receiver.log"
}
for keys in "keydown Pause" "keydown ctrl keydown alt keydown Pause"; do
  for order in key_first modifiers_first; do
    [ "$keys" != "keydown Pause" ] || [ "$order" = key_first ] || continue
    (cd "$work" && exec "$runner" --desktop x11 "$work/typing.vt2") >"$work/runner.log" 2>&1 &
    runner_pid=$!
    wait_for 10 grep -q '^key-down' "$work/runner.log" || fail "the runner does not type"
    typing_resumed "$(presses)" || fail "the runner does not type into the receiver"
    since=${EPOCHREALTIME/./}
    xdotool $keys
    sleep 0.3
    if [ "$order" = key_first ]; then
      xdotool keyup Pause keyup alt keyup ctrl
    else
      xdotool keyup ctrl keyup alt
      sleep 0.2
      xdotool keyup Pause
    fi
    status=0
    wait "$runner_pid" || status=$?
    [ "$status" = 130 ] || fail "the stop key ended velmorin2-run with $status ($keys, $order)"
    quiet
    no_stray_release "$since" || fail "a release without its press reached the receiver ($keys, $order)"
    ! awk -v t="$since" '$1 > t' "$work/receiver.log" | grep -q ' key-\(press\|release\) Pause' ||
      fail "velmorin2-run's stop key reached the focused window ($keys, $order)"
  done
done
# X hands a keyboard grab every key released while it lasts: modifiers let go of before the stop
# key never reach the receiver. A tap of each evens its record for the checks below.
xdotool key ctrl alt
quiet

# --- velmorin2-run: SIGHUP, and two quick SIGINTs, in the middle of a stroke.
for signals in HUP "INT INT"; do
  (cd "$work" && exec "$runner" --desktop x11 "$work/typing.vt2") >"$work/runner.log" 2>&1 &
  runner_pid=$!
  until [[ $(tail -1 "$work/runner.log" 2>/dev/null) == key-down* ]]; do sleep 0.005; done
  for signal in $signals; do kill -"$signal" "$runner_pid"; done
  status=0
  wait "$runner_pid" || status=$?
  expected=$([ "$signals" = HUP ] && echo 129 || echo 130)
  [ "$status" = "$expected" ] || fail "velmorin2-run ended with $status on SIG$signals"
  grep -A1 '^stopped$' "$work/runner.log" | grep -q '^variables:$' || fail "no stopped record on SIG$signals"
  sleep 0.2
  nothing_held || fail "a key is left down after SIG$signals"
done
# A stop key the server keeps for itself is said to be one.
utf8_task 'Wai：[ 10 ] ミリ秒停止する' >"$work/short.vt2"
VELMORIN2_STOP_KEYS="ctrl+alt+F12,Pause" "$runner" --desktop x11 "$work/short.vt2" >/dev/null 2>"$work/keys.err" ||
  fail "a short run with a kept stop key failed"
grep -q "停止キー 'ctrl+alt+F12' は仮想端末の切り替えに" "$work/keys.err" ||
  fail "the kept stop key was not reported: $(cat "$work/keys.err")"
echo "PASS"
