#!/usr/bin/env bash
# Installs what is needed, builds, and runs the example task file through the runner.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/src/app/velmorin2-run "${@:-examples/demo.vt2}"
