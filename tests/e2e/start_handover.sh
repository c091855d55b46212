#!/usr/bin/env bash
# `velmorin2 --start FILE` and `velmorin2 --quit` on a private Xvfb with openbox: with no program
# running, --start starts one in the background (no window of its own) and its run types into a
# window of ours at once, with no start question; a second --start during that run is refused
# (exit 1); a missing file and a FIFO are refused at once (exit 2); --quit ends the program, its
# run with it (exit 0), and a second finds none (exit 1); two --start at once with none running
# start one program, not two.
#
#   start_handover.sh LAUNCHER RECEIVER
set -euo pipefail
launcher=$(realpath "$1")
receiver=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail_logs="receiver start"
start_x wm || fail "no X server"
registry="$XDG_RUNTIME_DIR/velmorin2"
# The program the launcher starts, beside it as installed and as built.
program_binary=$(dirname "$launcher")/../libexec/velmorin2/velmorin2
main_title='^Velmorin２ - '

# Clicks into the receiver, types, and waits long enough for a second --start to meet the run.
utf8_task 'Pos：マウスの座標を [ 100 , 100 ] に変更する' 'Clk：マウスの [ 左ボタン ] をクリックする' \
  'Ost：文字列の [ ABC ] を自動的に入力する' 'Wai：[ 60000 ] ミリ秒停止する' >"$work/typing.vt2"

# The programs listening now, by process id (their sockets' names begin with it).
programs() { ls "$registry" 2>/dev/null | sed -n 's/^\([0-9]*\)-.*\.sock$/\1/p' | sort -u; }
# Asks with these arguments; sets $status, and $work/start.log holds what it said.
ask() {  # ask ARGUMENT...
  status=0
  (cd "$work" && timeout 20 "$launcher" "$@") 2>"$work/start.log" || status=$?
}

start_receiver
xdotool search --name '^velmorin-receiver$' windowmove 0 0 >/dev/null 2>&1 || true

# --- None runs: one is started in the background, with no window, and runs the file.
[ -z "$(programs)" ] || fail "a program listens before the test started one"
began=${EPOCHREALTIME/./}
ask --start typing.vt2
echo "--start with no program running answered after $(( (${EPOCHREALTIME/./} - began) / 1000 )) ms"
[ "$status" = 0 ] || fail "--start with no program running answered $status"
program=$(programs)
[ "$(echo "$program" | wc -w)" = 1 ] || fail "programs listening: '$program'"
pids+=($program)
! has_window "$main_title" || fail "the background program showed its main window"
wait_for 10 grep -q '^key-press a/A "a"' "$work/receiver.log" || fail "the run typed nothing"
wait_for 10 grep -q '^key-press c/C "c"' "$work/receiver.log" || fail "the run did not type abc"

# --- During that run another start is refused, and says why.
ask --start "$work/typing.vt2" --speed 2
[ "$status" = 1 ] || fail "a --start during a run answered $status"
grep -q '実行中のタスクがある' "$work/start.log" || fail "the refusal did not say why"

# --- A file that cannot be read never reaches the program; a FIFO holds nothing up.
ask --start "$work/missing.vt2"
[ "$status" = 2 ] || fail "--start of a missing file answered $status"
grep -q 'missing.vt2 を読めません' "$work/start.log" || fail "no word on the missing file"
mkfifo "$work/pipe.vt2"
ask --start "$work/pipe.vt2"
[ "$status" = 2 ] || fail "--start of a FIFO answered $status"
ask --start "$work/typing.vt2" --speed 1000
[ "$status" = 2 ] || fail "--start at a speed out of range answered $status"

# --- --quit ends the program, its run with it; then there is none to end.
ask --quit
[ "$status" = 0 ] || fail "--quit answered $status"
wait_for 5 process_gone "$program" || fail "the program still runs after --quit"
[ -z "$(programs)" ] || fail "sockets were left: $(ls "$registry")"
ask --quit
[ "$status" = 1 ] || fail "a second --quit answered $status"
grep -q '終了するプログラムはありません' "$work/start.log" || fail "the second --quit said nothing"
# The program itself, run directly, reads the same options (with Qt's among them).
status=0
"$program_binary" -platform xcb --quit 2>"$work/start.log" || status=$?
[ "$status" = 1 ] || fail "the program's own --quit with none running answered $status"
status=0
"$program_binary" --start "$work/missing.vt2" 2>"$work/start.log" || status=$?
[ "$status" = 2 ] || fail "the program's own --start of a missing file answered $status"

# --- Two --start at once with none running: one program takes one of them, the other is
# refused while that run goes.
(cd "$work" && exec "$launcher" --start typing.vt2) 2>"$work/first.log" &
first=$!
(cd "$work" && exec "$launcher" --start typing.vt2) 2>"$work/second.log" &
second=$!
statuses=""
for pid in $first $second; do
  status=0
  wait "$pid" || status=$?
  statuses="$statuses $status"
done
program=$(programs)
pids+=($program)
[ "$(echo "$program" | wc -w)" = 1 ] || fail "two starts at once started: '$program'"
[ "$(echo $statuses | tr ' ' '\n' | sort | tr '\n' ' ')" = "0 1 " ] ||
  fail "two starts at once answered$statuses"
ask --quit
[ "$status" = 0 ] || fail "--quit during a run answered $status"
wait_for 5 process_gone "$program" || fail "the program still runs after --quit"
echo "PASS"
