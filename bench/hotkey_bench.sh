#!/usr/bin/env bash
# The delay from a bound key's press to the first event of its run, on the X display in the
# environment (a private Xvfb with a window manager): binds ctrl+alt+1 to a file that types "a",
# starts the program, and lets velmorin_hotkey_bench press the key over a window of its own.
# Everything the program keeps stays in a temporary folder of this script's own.
#
#   hotkey_bench.sh BUILD_DIR      (PRESSES: how many presses, 15 unless set)
set -euo pipefail
build=$(cd "$1" && pwd)
launcher=$build/src/app/velmorin2
tmp=$(mktemp -d)
program=
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$tmp/runtime"
# No notification is expected; none goes to a bus this script did not start.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-such-bus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$tmp/no-such-bus"
printf '%s\r\n' 'Och：[ A ] を自動的に入力する' | iconv -f UTF-8 -t CP932 >"$tmp/types.vt2"
"$launcher" --bind ctrl+alt+1 "$tmp/types.vt2"
"$launcher" >"$tmp/program.log" 2>&1 &
program=$!
for _ in $(seq 150); do
  xdotool search --onlyvisible --name '^Velmorin２ - ' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 0.3
xdotool key Escape  # closes the splash
sleep 0.3
"$build/bench/velmorin_hotkey_bench" "${PRESSES:-15}" || { cat "$tmp/program.log" >&2; exit 1; }
