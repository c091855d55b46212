#!/usr/bin/env bash
# Records input driven with xdotool on a private Xvfb with openbox through `velmorin2-run
# --record`, checks the task lines each sequence became and the report of what could not be
# recorded, then replays a recording into a window of our own and checks that it receives what
# the recording saw. Touches no display but the one it starts.
#
#   x11_record.sh RUNNER RECEIVER
set -euo pipefail
runner=$(realpath "$1")
receiver=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail() { echo "FAIL: $*" >&2; for log in "$work"/*.log; do echo "--- $log" >&2; cat "$log" >&2; done; exit 1; }
start_x || fail "no X server"

# record NAME STOP XDOTOOL-ARGUMENTS...: records while xdotool acts, ends the recording with
# STOP (a key for xdotool, or INT for the signal) and leaves the lines in $work/NAME.txt. Pauses
# above $pause ms (100 unless set) become waits; $extra holds more options (--append);
# $encoding is the file's (CP932 unless set).
record() {
  local name=$1 stop=$2; shift 2
  # shellcheck disable=SC2086
  "$runner" --record "$work/$name.vt2" --record-pause "${pause:-100}" --record-delay 0 ${extra:-} \
    >"$work/$name.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  wait_for 10 grep -qs '^記録中' "$work/$name.log" || fail "$name: the recorder did not start"
  xdotool "$@"
  if [ "$stop" = INT ]; then kill -INT "$pid"; else xdotool key "$stop"; fi
  wait_for 10 sh -c "! kill -0 $pid 2>/dev/null" || fail "$name: the recorder did not stop"
  wait "$pid" || fail "$name: recorder exit status $?"
  iconv -f "${encoding:-CP932}" -t UTF-8 "$work/$name.vt2" | tr -d '\r' >"$work/$name.txt"
}

# expect NAME LINES: the recorded lines, where "Wai~N" stands for a Wai line of N ms ± 20.
expect() {
  local name=$1 expected=$2 actual
  actual=$(cat "$work/$name.txt")
  [ "$(wc -l <<<"$expected")" = "$(wc -l <<<"$actual")" ] ||
    { diff <(echo "$expected") <(echo "$actual") >&2; fail "$name: other lines"; }
  paste -d '\n' <(echo "$expected") <(echo "$actual") | while IFS= read -r want && IFS= read -r got; do
    if [[ $want =~ ^Wai~([0-9]+)$ ]]; then
      local ms
      ms=$(sed -n 's/^Wai：\[ \([0-9]*\) \] ミリ秒停止する$/\1/p' <<<"$got")
      [ -n "$ms" ] || fail "$name: '$got' is not a Wai line"
      local diff=$((ms - BASH_REMATCH[1]))
      [ ${diff#-} -le 20 ] || fail "$name: waits $ms ms, not ${BASH_REMATCH[1]} ± 20"
    else
      [ "$want" = "$got" ] || fail "$name: '$got' where '$want' was expected"
    fi
  done
}

start_receiver() {
  "$receiver" >"$work/$1.log" 2>&1 &
  pids+=($!)
  wait_for 10 has_window velmorin-receiver || fail "$1: no receiver window"
  # The window manager may still be busy with the last window when this one maps.
  wait_for 3 grep -q '^ready$' "$work/$1.log" ||
    xdotool windowactivate --sync "$(window_with velmorin-receiver)" >/dev/null 2>&1 || true
  wait_for 10 grep -q '^ready$' "$work/$1.log" || fail "$1: the receiver did not get the focus"
}
close_receiver() {
  xdotool windowclose "$(window_with velmorin-receiver)" 2>/dev/null || true
  wait_for 10 no_window velmorin-receiver || fail "the receiver did not close"
}

# The receiver takes the clicks and keys, so none reaches the window manager's own menus.
start_receiver receiver-table
# Presses and releases one by one: xdotool's own click and key commands wait after each stroke.
record clicks Pause mousemove 100 200 mousedown 1 mouseup 1 sleep 0.5 mousemove 300 400 \
  mousedown 3 mouseup 3
expect clicks 'Pos：マウスの座標を [ 100 , 200 ] に変更する
Clk：マウスの [ 左ボタン ] をクリックする
Wai~400
Pos：マウスの座標を [ 300 , 400 ] に変更する
Clk：マウスの [ 右ボタン ] をクリックする'

# xdotool's strokes, each without the wait xdotool adds after it by default.
strokes() { for key; do printf 'keydown --delay 0 %s keyup --delay 0 %s ' "$key" "$key"; done; }
# shellcheck disable=SC2046
record keys Pause $(strokes a b 1 2) sleep 0.6 $(strokes Return) sleep 0.3 $(strokes F5 Escape)
expect keys 'Ost：文字列の [ AB12 ] を自動的に入力する
Wai~500
Osp：[ 0x0D : Enter ] を自動的に入力する
Wai~200
Osp：[ 0x74 : F5 ] を自動的に入力する
Osp：[ 0x1B : Esc ] を自動的に入力する'

pause=0 record unexpressed ctrl+alt+Pause key a click 2 click 4 click 5 key ctrl+c ctrl+c \
  shift+a mousemove 100 100 mousedown 1 mousemove 300 300 mouseup 1 key b
expect unexpressed 'Och：[ A ] を自動的に入力する
Och：[ B ] を自動的に入力する'
grep -qx '記録できなかった操作: 中ボタン ×1, ホイール ×2, Ctrl+C ×2, Shift+A ×1, ドラッグ ×1' \
  "$work/unexpressed.log" || fail "unexpressed: no report or another report"

record interrupted INT key 7
expect interrupted 'Och：[ 7 ] を自動的に入力する'

# --append puts the new lines after the file's own; without it the file is refused untouched.
extra=--append record interrupted INT key 8
expect interrupted 'Och：[ 7 ] を自動的に入力する
Och：[ 8 ] を自動的に入力する'
before=$(md5sum <"$work/interrupted.vt2")
status=0
"$runner" --record "$work/interrupted.vt2" --record-delay 0 >"$work/refused.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "refused: exit status $status, not 2"
grep -q 'は既にあるため、書き換えません' "$work/refused.log" || fail "refused: no message"
[ "$(md5sum <"$work/interrupted.vt2")" = "$before" ] || fail "refused: the file changed"

# A name that is no valid UTF-8 is the name written, and the name --append reads: decoded, it
# was another name, and a second file appeared beside the first.
bad=$(printf 'bad\377')
record "$bad" INT key 5
extra=--append record "$bad" INT key 6
expect "$bad" 'Och：[ 5 ] を自動的に入力する
Och：[ 6 ] を自動的に入力する'
[ ! -e "$work/bad$(printf '\357\277\275').vt2" ] || fail "bad name: written under another name"

# --append keeps a UTF-8 file UTF-8, its byte-order mark too: a character code page 932 lacks
# once made the recording fail, and any other UTF-8 file was turned into code page 932.
printf '// \360\237\230\200\r\n' >"$work/utf8.vt2"
printf '\357\273\277// \346\274\242\r\n' >"$work/bom.vt2"
encoding=UTF-8 extra=--append record utf8 INT key 9
expect utf8 '// 😀
Och：[ 9 ] を自動的に入力する'
grep -q '(UTF-8 のまま)' "$work/utf8.log" || fail "utf8: the recorder did not say it kept UTF-8"
encoding=UTF-8 extra=--append record bom INT key 9
[ "$(head -c 3 "$work/bom.vt2" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "bom: the mark is gone"
tail -c +4 "$work/bom.vt2" | tr -d '\r' >"$work/bom.txt"
expect bom '// 漢
Och：[ 9 ] を自動的に入力する'

# Nothing recorded (an interrupt right away, even with --append) leaves the file as it was.
cp "$work/interrupted.vt2" "$work/kept.vt2"
"$runner" --record "$work/kept.vt2" --append --record-delay 0 >"$work/kept.log" 2>&1 &
kept_pid=$!
pids+=($kept_pid)
wait_for 10 grep -qs '^記録中' "$work/kept.log" || fail "kept: the recorder did not start"
kill -INT "$kept_pid"
wait "$kept_pid" || fail "kept: recorder exit status $?"
cmp -s "$work/kept.vt2" "$work/interrupted.vt2" || fail "kept: the file changed"

# The countdown, as the program's: 3 seconds unless told; an interrupt during it records nothing.
"$runner" --record "$work/counted.vt2" >"$work/counted.log" 2>&1 &
counted_pid=$!
pids+=($counted_pid)
wait_for 10 grep -qs '^3 秒後に記録を始めます' "$work/counted.log" || fail "counted: no countdown"
kill -INT "$counted_pid"
wait "$counted_pid" || fail "counted: recorder exit status $?"
grep -q '^記録中' "$work/counted.log" && fail "counted: recorded before the countdown ended"
[ ! -e "$work/counted.vt2" ] || fail "counted: a file was made"

# A full disk: with --append, FILE is replaced whole or not at all; the exit status and the
# message say which, and the recorded lines go to standard output. Below the 16 KiB that
# QSaveFile buffered, FILE once became empty and the recorder said it had added the lines.
# Mounting the small disk needs root.
disk="$work/disk"
mkdir "$disk"
if mount -t tmpfs -o size=256k tmpfs "$disk" 2>"$work/mount.log"; then
  trap 'umount "$disk" 2>/dev/null || true; cleanup' EXIT
  line=$(printf 'x%.0s' {1..98})
  for size in 100 8000 16383 16384 16385 40000 170000; do
    rm -f "$disk/full.vt2" "$disk/filler"
    yes "$line"$'\r' | head -c "$size" >"$disk/full.vt2" || true
    cp "$disk/full.vt2" "$work/full-before.vt2"
    dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
    "$runner" --record "$disk/full.vt2" --append --record-delay 0 >"$work/full.log" 2>&1 &
    full_pid=$!
    pids+=($full_pid)
    wait_for 10 grep -qs '^記録中' "$work/full.log" || fail "full $size: the recorder did not start"
    xdotool key a
    xdotool key Pause
    status=0
    wait "$full_pid" || status=$?
    [ "$status" = 1 ] || fail "full $size: exit status $status, not 1"
    grep -q "'$disk/full.vt2' に書けませんでした: 空き容量がありません" "$work/full.log" ||
      fail "full $size: no message naming the full disk"
    grep -qx 'Och：\[ A \] を自動的に入力する' "$work/full.log" ||
      fail "full $size: the recorded line is not on standard output"
    cmp -s "$disk/full.vt2" "$work/full-before.vt2" || fail "full $size: FILE changed"
  done
  umount "$disk"
else
  echo "SKIP the full disk: cannot mount a small tmpfs here: $(cat "$work/mount.log")"
fi

# The round trip: what the receiver saw while the recording was made, it sees again when the
# recording is replayed.
seen() {  # the receiver's log as button presses at their position, and keys, in order
  awk '/^motion/ { at = $2 " " $3; next }
       /^button-press/ { print $0 " at " at; next }
       /^button-release|^key-/ && !/Pause/ { print }' "$1"
}
close_receiver
start_receiver receiver-recording
record roundtrip Pause mousemove 150 250 click 1 sleep 0.3 key h e l l o 4 2 sleep 0.2 \
  key Tab BackSpace mousemove 400 300 click 3 sleep 0.2 key z
close_receiver
start_receiver receiver-replay
"$runner" --desktop x11 "$work/roundtrip.vt2" >"$work/replay.log" 2>&1 || fail "the replay failed"
sleep 0.3
recorded=$(seen "$work/receiver-recording.log")
replayed=$(seen "$work/receiver-replay.log")
[ -n "$recorded" ] || fail "the receiver saw nothing while recording"
[ "$recorded" = "$replayed" ] ||
  { diff <(echo "$recorded") <(echo "$replayed") >&2; fail "the replay differs from the recording"; }

# A server that goes away ends the recording; what was recorded until then is written.
"$runner" --record "$work/gone.vt2" --record-delay 0 >"$work/gone.log" 2>&1 &
gone_pid=$!
pids+=($gone_pid)
wait_for 10 grep -qs '^記録中' "$work/gone.log" || fail "gone: the recorder did not start"
xdotool key k
sleep 0.3
kill "${pids[0]}"  # the private Xvfb
wait_for 10 sh -c "! kill -0 $gone_pid 2>/dev/null" || fail "gone: the recorder outlived its server"
wait "$gone_pid" || fail "gone: recorder exit status $?"
grep -q '接続が切れた' "$work/gone.log" || fail "gone: the recorder did not say the server went away"
[ "$(iconv -f CP932 -t UTF-8 "$work/gone.vt2" | tr -d '\r')" = 'Och：[ K ] を自動的に入力する' ] ||
  fail "gone: the recording was not kept"
echo "PASS"
