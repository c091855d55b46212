#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer + UndefinedBehaviorSanitizer and
# runs each for SECONDS_PER_TARGET seconds (default 600), starting from the seed corpus in
# tests/fuzz/corpus. New inputs go to a temporary folder; crashes are written there too and
# their paths printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
seconds=${SECONDS_PER_TARGET:-600}
CC=clang CXX=clang++ BUILD_DIR=build-fuzz BUILD_TYPE=RelWithDebInfo bash scripts/build.sh \
  -DVELMORIN_FUZZ=ON -DVELMORIN_BUILD_TESTS=OFF
work=$(mktemp -d)
echo "fuzzing for ${seconds}s per target; findings in $work"
status=0
for target in ${TARGETS:-tasklist taskcodec number}; do
  mkdir -p "$work/$target"
  cp tests/fuzz/corpus/$target/* "$work/$target/"
  (cd "$work" && "$OLDPWD/build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" \
     -max_len=4096 -timeout=10 -print_final_stats=1 "$work/$target") \
     >"$work/$target.log" 2>&1 || status=1
  grep -E 'stat::number_of_executed_units|Done [0-9]+ runs|ERROR|SUMMARY' "$work/$target.log" | sed "s/^/$target: /"
done
exit $status
