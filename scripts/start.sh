#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program.
#
# With a display (DISPLAY set) the program opens there. Without one, it starts on a private
# X server with a window manager and says how to look at it; Ctrl+C ends both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh -DVELMORIN_BUILD_TESTS=OFF
program=build/src/app/velmorin2

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

source scripts/lib/xserver.sh
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_x "$work" 1280x900x24 wm || exit 1
echo "No display was set: Velmorin２ runs on the private display $DISPLAY."
echo "Look at it with ImageMagick:  DISPLAY=$DISPLAY import -window root screenshot.png"
echo "The command-line runner needs no display:  build/src/app/velmorin2-run examples/demo.vt2"
"$program"
