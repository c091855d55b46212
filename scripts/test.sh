#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit, golden, widget and end-to-end
# (on private X servers the tests start themselves), the install and the package, the fuzzers and
# the benchmarks briefly; then the unit, golden and widget tests once more under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh -DVELMORIN_BUILD_TESTS=ON -DVELMORIN_BUILD_BENCH=ON
ctest --test-dir build --output-on-failure --timeout 600

echo "== unit, golden and widget tests under AddressSanitizer + UndefinedBehaviorSanitizer"
BUILD_DIR=build-asan BUILD_TYPE=RelWithDebInfo bash scripts/build.sh -DVELMORIN_SANITIZE=ON -DVELMORIN_BUILD_TESTS=ON
ctest --test-dir build-asan -R '^(unit|golden|widget_.*)$' --output-on-failure --timeout 600
