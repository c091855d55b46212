#!/usr/bin/env bash
# Builds the benchmarks and the programs they start in build-bench/ (Release; $BUILD_DIR names
# another build folder) and runs them, printing their figures. The desktop figures run on a
# private Xvfb, a private headless sway and private headless GNOME and KDE sessions that this
# script starts and stops. BENCH_QUICK=1 runs each benchmark once and briefly: the figures mean
# nothing then, but every benchmark has run (the test run does this, so none breaks unseen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
build=${BUILD_DIR:-build-bench}
options=(-DVELMORIN_BUILD_BENCH=ON)
# A build folder of the benchmarks' own needs no tests; another one keeps what it has.
[ -n "${BUILD_DIR:-}" ] || options+=(-DVELMORIN_BUILD_TESTS=OFF)
BUILD_DIR=$build BUILD_TYPE=${BUILD_TYPE:-Release} bash scripts/build.sh "${options[@]}"
bench_dir=$build/bench
engine_options=(--benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true)
if [ -n "${BENCH_QUICK:-}" ]; then
  engine_options=(--benchmark_repetitions=1 --benchmark_min_time=0)
  export STARTS=1 RUNS=2
fi

echo "== run engine (log backends)"
"$bench_dir/velmorin_engine_bench" "${engine_options[@]}" "$@"

echo "== a long run (memory before and after)"
"$bench_dir/velmorin_longrun_bench"

echo "== desktop (X11 on a private Xvfb)"
source scripts/lib/xserver.sh
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
start_private_x "$work" 1024x768x24 || exit 1
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
"$bench_dir/velmorin_desktop_bench"
"$bench_dir/velmorin_keystroke_bench" x11

echo "== desktop (wlroots on a private headless sway)"
(source tests/e2e/lib.sh && start_sway && "$bench_dir/velmorin_keystroke_bench" wayland)

echo "== desktop (the portal on a private headless GNOME; a hand answers its dialog)"
(source tests/e2e/lib.sh && start_gnome && start_mutter_hand && start_wev "$work/wev.log" &&
  wait_for 10 grep -qs 'wl_keyboard\] enter' "$work/wev.log" && hand move 640 400 && {
    before=$(pointer_left)
    "$bench_dir/velmorin_keystroke_bench" portal &
    bench=$!
    answer_gnome_dialog on "$before"
    wait "$bench"
  })

echo "== desktop (the portal on a private headless KDE, which grants it without asking)"
(source tests/e2e/lib.sh && start_kde && "$bench_dir/velmorin_keystroke_bench" portal)

echo "== the program's windows (on the same Xvfb)"
"$bench_dir/velmorin_gui_bench"

# Closing a window is the window manager's part on X11, so these start a server of their own
# with one.
echo "== whole process on X11, beside a bare Qt window (a private Xvfb with openbox)"
start_private_x "$work/wm" 1280x900x24 wm || exit 1
bash bench/process_bench.sh x11 "$build"
bash bench/process_bench.sh instructions "$build"
echo "== a bound key to its run's first event (the same Xvfb with openbox)"
PRESSES=${BENCH_QUICK:+3} bash bench/hotkey_bench.sh "$build"
echo "== whole process on Wayland, beside a bare Qt window (a private headless sway)"
(source tests/e2e/lib.sh && start_sway && bash bench/process_bench.sh wayland "$build")
echo "== run requests from outside (velmorin2 --stop and its kin)"
bash bench/process_bench.sh control "$build"
echo "== a key bound to velmorin2 --start FILE (GNOME's and sway's way), on a private Xvfb"
PRESSES=${BENCH_QUICK:+2} bash bench/start_bench.sh "$build"
