#!/usr/bin/env bash
# Installs what is needed, builds, and makes the Debian package with CPack. The .deb is written
# to build/package/ (or $BUILD_DIR/package/); install it with `apt install ./build/package/*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
bash scripts/install-deps.sh --tests
BUILD_DIR=$build_dir bash scripts/build.sh
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir/package" >/dev/null
ls "$build_dir"/package/*.deb
