#!/usr/bin/env bash
# Installs what is needed, builds, and makes the Debian package with CPack. The .deb is written
# to build/package/ (or $BUILD_DIR/package/, or $PACKAGE_DIR); install it with
# `apt install ./build/package/*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
package_dir=${PACKAGE_DIR:-$build_dir/package}
bash scripts/install-deps.sh --tests
BUILD_DIR=$build_dir bash scripts/build.sh
cpack --config "$build_dir/CPackConfig.cmake" -B "$package_dir" >/dev/null
ls "$package_dir"/*.deb
