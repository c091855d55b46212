#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program.
#
# With a display (DISPLAY set) the program opens there. Without one, it starts on a private
# X server with a window manager and says how to look at it; Ctrl+C ends both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
program=build/src/app/velmorin2

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
Xvfb -displayfd 3 -screen 0 1280x900x24 -noreset -nolisten tcp 3>"$work/display" 2>/dev/null &
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work/runtime"
HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
echo "No display was set: Velmorin２ runs on the private display $DISPLAY."
echo "Look at it with:  DISPLAY=$DISPLAY import -window root screenshot.png"
echo "The command-line runner needs no display:  build/src/app/velmorin2-run examples/demo.vt2"
"$program"
