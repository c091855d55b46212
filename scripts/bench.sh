#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ (Release) and runs them. Not part of the test run.
# The desktop figures run on a private Xvfb that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
BUILD_DIR=build-bench BUILD_TYPE=Release bash scripts/build.sh -DVELMORIN_BUILD_BENCH=ON -DVELMORIN_BUILD_TESTS=OFF

echo "== run engine (log backends)"
build-bench/bench/velmorin_engine_bench --benchmark_repetitions=${REPETITIONS:-3} \
  --benchmark_report_aggregates_only=true "$@"

echo "== a long run (memory before and after)"
build-bench/bench/velmorin_longrun_bench

echo "== desktop (X11 on a private Xvfb)"
source scripts/lib/xserver.sh
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_x "$work" 1024x768x24 || exit 1
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
build-bench/bench/velmorin_desktop_bench
build-bench/bench/velmorin_keystroke_bench x11

echo "== desktop (wlroots on a private headless sway)"
(source tests/e2e/lib.sh && start_sway && build-bench/bench/velmorin_keystroke_bench wayland)

echo "== desktop (the portal on a private headless GNOME; a hand answers its dialog)"
(source tests/e2e/lib.sh && start_gnome && start_mutter_hand && start_wev "$work/wev.log" &&
  wait_for 10 grep -qs 'wl_keyboard\] enter' "$work/wev.log" && hand move 640 400 && {
    before=$(pointer_left)
    build-bench/bench/velmorin_keystroke_bench portal &
    bench=$!
    answer_gnome_dialog on "$before"
    wait "$bench"
  })

echo "== desktop (the portal on a private headless KDE, which grants it without asking)"
(source tests/e2e/lib.sh && start_kde && build-bench/bench/velmorin_keystroke_bench portal)

echo "== the program's windows (on the same Xvfb)"
build-bench/bench/velmorin_gui_bench

# Closing a window is the window manager's part on X11, so these start a server of their own
# with one.
echo "== whole process on X11, beside a bare Qt window (a private Xvfb with openbox)"
start_private_x "$work/wm" 1280x900x24 wm || exit 1
bash bench/process_bench.sh x11 build-bench
bash bench/process_bench.sh instructions build-bench
echo "== whole process on Wayland, beside a bare Qt window (a private headless sway)"
(source tests/e2e/lib.sh && start_sway && bash bench/process_bench.sh wayland build-bench)
echo "== run requests from outside (velmorin2 --stop and its kin)"
bash bench/process_bench.sh control build-bench
