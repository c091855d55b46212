#!/usr/bin/env bash
# What a key bound to `velmorin2 --start FILE` costs (GNOME's and sway's way), on a private Xvfb
# with openbox, the program already running in the background: for several presses, the time
# from the command's start until it has handed the file over (its exit), and until the first event
# of the run reaches a window of ours. Prints the median and the spread; judges nothing.
#
#   start_bench.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
launcher=$build/src/app/velmorin2
receiver=$build/bench/velmorin_x11_receiver
[ -x "$receiver" ] || receiver=$build/tests/velmorin_x11_receiver
presses=${PRESSES:-15}

tmp=$(mktemp -d)
pids=()
cleanup() {
  # The program started in the background listens in this script's own runtime folder only.
  "$launcher" --quit >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
source "$(dirname "$0")/../scripts/lib/xserver.sh"
start_private_x "$tmp" 1280x900x24 wm || exit 1
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
  XDG_CACHE_HOME=$tmp/home/.cache XDG_STATE_HOME=$tmp/home/.local/state
# Power-off stays out of reach of everything here.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$tmp/no-such-bus"
mkdir -p "$HOME"

median() {  # median NUMBER...
  printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {
    print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
spread() {  # spread NUMBER...
  printf '%s\n' "$@" | sort -n | awk 'NR == 1 {low = $1} {high = $1} END {print low "–" high}'
}
# Every line the receiver prints, stamped with the time it came (microseconds).
"$receiver" 2>"$tmp/receiver.err" | while IFS= read -r line; do echo "${EPOCHREALTIME/./} $line"; done \
  >"$tmp/receiver.log" &
pids+=($!)
wait_for 10 grep -q ' ready$' "$tmp/receiver.log" || { echo "the receiver did not start" >&2; exit 1; }
xdotool search --name '^velmorin-receiver$' windowmove 0 0 >/dev/null 2>&1 || true
# The runs only move the pointer.
events() { grep -c ' motion ' "$tmp/receiver.log" || true; }

# Two task files that each move the pointer within the receiver, to a place the other left.
printf '%s\r\n' 'Pos：マウスの座標を [ 100 , 100 ] に変更する' | iconv -f UTF-8 -t CP932 >"$tmp/a.vt2"
printf '%s\r\n' 'Pos：マウスの座標を [ 140 , 120 ] に変更する' | iconv -f UTF-8 -t CP932 >"$tmp/b.vt2"

# One press: sets $handed_ms and $event_ms.
press() {  # press FILE
  local before t0 t1 at
  before=$(events)
  t0=${EPOCHREALTIME/./}
  "$launcher" --start "$1" 2>>"$tmp/launcher.log" ||
    { echo "--start failed" >&2; cat "$tmp/launcher.log" >&2; exit 1; }
  t1=${EPOCHREALTIME/./}
  handed_ms=$(((t1 - t0) / 1000)).$(((t1 - t0) / 100 % 10))
  for ((i = 0; i < 2000; i++)); do
    [ "$(events)" -gt "$before" ] && break
    sleep 0.002
  done
  at=$(grep ' motion ' "$tmp/receiver.log" | sed -n "$((before + 1))p" | cut -d' ' -f1)
  [ -n "$at" ] || { echo "the run's event never came" >&2; exit 1; }
  event_ms=$(((at - t0) / 1000)).$(((at - t0) / 100 % 10))
  # The run has ended (one line) before the next press, which would be refused meanwhile.
  sleep 0.2
}

# The first press starts the program in the background; not counted.
press "$tmp/a.vt2"
echo "  first press, starting the program: handed over after $handed_ms ms"
handed=() event=()
for ((n = 0; n < presses; n++)); do
  file=$tmp/a.vt2
  [ $((n % 2)) = 0 ] && file=$tmp/b.vt2
  press "$file"
  handed+=("$handed_ms")
  event+=("$event_ms")
done
echo "  --start → file handed over (the command's exit): median $(median "${handed[@]}") ms" \
  "(spread $(spread "${handed[@]}") ms, $presses presses)"
echo "  --start → first event of the run: median $(median "${event[@]}") ms" \
  "(spread $(spread "${event[@]}") ms)"
"$launcher" --quit 2>/dev/null || true
