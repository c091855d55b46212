#!/usr/bin/env bash
# Stops, pauses and steps runs on a private Xvfb with openbox: a task list clicks and types into a
# window of our own in an endless loop; the Pause key (grabbed by the program for the run) and
# `velmorin2 --stop` end it, after which the window receives nothing and holds no key or button.
# The time from the key to the stop is measured 20 times and printed. Pause, step and resume go
# through the run menu, and the variable window shows their effect. SIGINT and SIGTERM stop
# velmorin2-run; SIGTERM in the middle of a key stroke ends the program with the key released.
#
#   run_control.sh PROGRAM RUNNER RECEIVER
set -euo pipefail
program=$(realpath "$1")
runner=$(realpath "$2")
receiver=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail() {
  echo "FAIL: $*" >&2
  show_logs receiver program runner
  exit 1
}
start_x || fail "no X server"
main_title='^Velmorin２ - '
box_title='^Velmorin２$'
samples=${STOP_SAMPLES:-20}

# Clicks into the receiver and types, for ever.
utf8_task 'Lbl：*top' 'Pos：マウスの座標を [ 100 , 100 ] に変更する' \
  'Clk：マウスの [ 左ボタン ] をクリックする' 'Ost：文字列の [ ABC ] を自動的に入力する' \
  'Jmp：次はラベル [ top ] から処理を続ける' >"$work/typing.vt2"
utf8_task 'Var：変数 [ n ] の準備をする' 'Mov：変数 [ n ] の値を、数値 [ 0 ] に変更する' \
  'Lbl：*top' 'Inc：変数 [ n ] の値を [ 1 ] ほど増やす' 'Wai：[ 50 ] ミリ秒停止する' \
  'Jmp：次はラベル [ top ] から処理を続ける' >"$work/counting.vt2"

"$receiver" >"$work/receiver.log" 2>&1 &
pids+=($!)
# On a busy machine the window manager may hand the first focus elsewhere; ask once more.
wait_for 10 grep -q '^ready$' "$work/receiver.log" ||
  xdotool search --name '^velmorin-receiver$' windowactivate >/dev/null 2>&1 || true
wait_for 10 grep -q '^ready$' "$work/receiver.log" || fail "the receiver did not get the focus"
# The task list clicks at (100, 100): inside the receiver, wherever the window manager put it.
xdotool search --name '^velmorin-receiver$' windowmove 0 0 >/dev/null 2>&1 || true

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
events() { grep -c '^key-\|^button-' "$work/receiver.log" || true; }
# Every press the receiver saw has its release: nothing is left down. (The stop key's own
# release reaches the focused window without its press, which the grab took.)
nothing_held() {
  awk '/^(key|button)-press/ { held[$2]++ } /^(key|button)-release/ { held[$2]-- }
       END { for (k in held) if (held[k] > 0) { print "held: " k; bad = 1 } exit bad }' \
    "$work/receiver.log"
}
# Waits until the receiver has taken more input than it had.
typing_resumed() { local before=$1; wait_for 20 sh -c "[ \$(grep -c '^key-press' '$work/receiver.log') -gt $before ]"; }

start_program() {
  (cd "$work" && exec "$program") >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  wait_for 15 has_window "${main_title}" || fail "the main window did not appear"
  sleep 0.3
  xdotool key Escape
  # Away from the point the task list clicks.
  wait_for 10 sh -c "xdotool windowmove \$(xdotool search --onlyvisible --name '$main_title' | head -1) 420 280 2>/dev/null" ||
    fail "the main window could not be moved"
  xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
  xdotool key ctrl+o
  wait_for 10 has_window '^開く$' || fail "no file dialog"
  sleep 0.3
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_for 10 has_window "${main_title}.*$(basename "$1")$" || fail "$1 did not open"
}
start_run() {
  xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
  xdotool key F5
  wait_for 10 has_window "$box_title" || fail "no start question"
  keys_to "$box_title" shift+Tab space
}
# Stops the run with a command, checks the end, and prints the milliseconds until the stopped
# message showed (an upper bound of the stop: the box's own mapping is in it).
stop_and_measure() {  # stop_and_measure COMMAND...
  local before start shown
  before=$(grep -c '^key-press' "$work/receiver.log" || true)
  typing_resumed "$before" || fail "the run does not type"
  start=$(now_ms)
  "$@"
  until has_window "$box_title"; do
    [ $(( $(now_ms) - start )) -lt 5000 ] || fail "no stop after $*"
  done
  shown=$(now_ms)
  local after; after=$(events)
  sleep 0.4
  [ "$(events)" = "$after" ] || fail "input arrived after the stop"
  nothing_held || fail "a key or button is left down after $*"
  ! grep -q '^key-press Pause' "$work/receiver.log" || fail "the stop key reached the focused window"
  wait_for 5 return_to "$box_title" || fail "the stopped message did not close"
  echo $(( shown - start ))
}

start_program "$work/typing.vt2"
latencies=()
for ((i = 0; i < samples; i++)); do
  start_run
  latencies+=("$(stop_and_measure xdotool key Pause)")
done
start_run
socket_latency=$(stop_and_measure "$program" --stop)
printf '%s\n' "${latencies[@]}" | sort -n >"$work/latencies"
median=$(sed -n "$(( (samples + 1) / 2 ))p" "$work/latencies")
worst=$(tail -1 "$work/latencies")
echo "stop key to stopped message: median ${median} ms, worst ${worst} ms of ${samples}; --stop ${socket_latency} ms"

# The program ends on SIGTERM in the middle of a stroke and lets go of the key first.
start_run
typing_resumed "$(grep -c '^key-press' "$work/receiver.log")" || fail "the run does not type"
until [[ $(tail -1 "$work/receiver.log") == key-press* ]]; do sleep 0.005; done
kill -TERM "$program_pid"
wait_for 10 sh -c "! kill -0 $program_pid 2>/dev/null" || fail "SIGTERM did not end the program"
sleep 0.2
nothing_held || fail "a key is left down after SIGTERM"

# Pause, step and resume through the run menu and keys; the variable window shows the count.
start_program "$work/counting.vt2"
start_run
sleep 0.5
read_count() {
  printf '' | xclip -selection clipboard
  xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
  xdotool key ctrl+v
  sleep 0.2
  xdotool key ctrl+c
  sleep 0.2
  xclip -o -selection clipboard | awk '$1 == "n" { print $2 }'
}
menu() {  # menu MNEMONIC: an entry of 実行(&S)
  xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
  xdotool key alt+s
  sleep 0.2
  xdotool key "$1"
  sleep 0.3
}
# Held by its key (the menu's keys are the run's while it goes), then through the menu.
xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
xdotool key F6
sleep 0.3
held=$(read_count)
sleep 0.5
[ "$(read_count)" = "$held" ] || fail "the count went on while paused"
# One pass of the loop is four lines: four steps count once.
for _ in 1 2 3 4; do menu e; done
[ "$(read_count)" = "$((held + 1))" ] || fail "four steps did not count once (from $held)"
menu p
sleep 0.5
# While the run goes, the keys typed into the window drive only the run: Alt+S opens no menu, and
# the run-control keys still act (F6 holds it to read the count, Shift+F5 stops it).
keys_to "$main_title" alt+s
sleep 0.3
xdotool key t
sleep 0.3
no_window "$box_title" || fail "a menu mnemonic drove the program during a run"
xdotool key F6
sleep 0.3
resumed=$(read_count)
[ "$resumed" -gt "$((held + 1))" ] || fail "the count did not go on after resume"
menu t
wait_for 5 has_window "$box_title" || fail "the stop entry did not stop"
keys_to "$box_title" Return

# The stop key ends velmorin2-run's run on the same desktop: the time from sending the key to
# the "stopped" record, which the run prints as it ends (the key's own sending is in it).
stamp_lines() { while IFS= read -r line; do printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"; done; }
runner_latencies=()
sending=()
lost_presses=0
for ((i = 0; i < samples; i++)); do
  ( cd "$work" && exec "$runner" --desktop x11 "$work/typing.vt2" 2>&1 | stamp_lines ) >"$work/runner.log" &
  stamping=$!
  # The runner is the subshell's child: it must not outlive a failure, or the clean-up waits for
  # it for ever.
  runner_fail() { pkill -P "$stamping" 2>/dev/null || true; fail "$@"; }
  wait_for 10 grep -q ' key-down' "$work/runner.log" || runner_fail "the runner does not type"
  start=${EPOCHREALTIME/./}
  xdotool key Pause
  sent=${EPOCHREALTIME/./}
  if ! wait_for 3 grep -q ' stopped$' "$work/runner.log"; then
    # A press that never reached the grab is counted and the key pressed once more, so the
    # rest of the run still shows whether a stop leaves anything held.
    lost_presses=$((lost_presses + 1))
    xdotool key Pause
    wait_for 10 grep -q ' stopped$' "$work/runner.log" ||
      runner_fail "the stop key did not stop velmorin2-run"
  fi
  wait "$stamping" || true
  stopped=$(awk '$2 == "stopped" { print $1 }' "$work/runner.log")
  [ -n "$stopped" ] || fail "the stop key did not stop velmorin2-run"
  awk '$2 == "stopped" { done = 1 } done && $2 == "key-down" { exit 1 }' "$work/runner.log" ||
    fail "the runner typed after the stop"
  runner_latencies+=($(( (stopped - start) / 1000 )))
  sending+=($(( (sent - start) / 1000 )))
done
sorted=$(printf '%s\n' "${runner_latencies[@]}" | sort -n)
echo "stop key to velmorin2-run's stop: median $(sed -n "$(( (samples + 1) / 2 ))p" <<<"$sorted") ms," \
  "worst $(tail -1 <<<"$sorted") ms of ${samples} (sending the key with xdotool took" \
  "$(printf '%s\n' "${sending[@]}" | sort -n | sed -n "$(( (samples + 1) / 2 ))p") ms of it, median);" \
  "presses that had to be repeated: $lost_presses"
sleep 0.2
nothing_held || fail "a key is left down after the runner's stops"

# The runner: SIGINT and SIGTERM in the middle of a stroke.
for signal in INT TERM; do
  (cd "$work" && exec "$runner" --desktop x11 "$work/typing.vt2") >"$work/runner.log" 2>&1 &
  runner_pid=$!
  until [[ $(tail -1 "$work/runner.log" 2>/dev/null) == key-down* ]]; do sleep 0.005; done
  kill -"$signal" "$runner_pid"
  status=0
  wait "$runner_pid" || status=$?
  expected=$([ "$signal" = INT ] && echo 130 || echo 143)
  [ "$status" = "$expected" ] || fail "velmorin2-run ended with $status on SIG$signal"
  grep -A1 '^stopped$' "$work/runner.log" | grep -q '^variables:$' || fail "no stopped record"
  sleep 0.2
  nothing_held || fail "a key is left down after SIG$signal"
done
echo "PASS"
