#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ (Release) and runs them. Not part of the test run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=build-bench BUILD_TYPE=Release bash scripts/build.sh -DVELMORIN_BUILD_BENCH=ON -DVELMORIN_BUILD_TESTS=OFF
build-bench/bench/velmorin_engine_bench --benchmark_repetitions=${REPETITIONS:-3} \
  --benchmark_report_aggregates_only=true "$@"
