#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ (Release) and runs them. Not part of the test run.
# The desktop figures run on a private Xvfb that this script starts and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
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

echo "== the program's windows (on the same Xvfb)"
build-bench/bench/velmorin_gui_bench
echo "start to main window shown, whole process (exec to a visible window):"
for _ in 1 2 3; do
  start=$(date +%s%N)
  build-bench/src/app/velmorin2 &
  program=$!
  until xdotool search --onlyvisible --name '^Velmorin２ - ' >/dev/null 2>&1; do sleep 0.005; done
  echo "  $(( ($(date +%s%N) - start) / 1000000 )) ms"
  kill $program; wait $program 2>/dev/null || true
done
