#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/fuzz_*.cpp) with clang under AddressSanitizer +
# UndefinedBehaviorSanitizer in build-fuzz/ and runs them side by side, each for
# SECONDS_PER_TARGET seconds (default 600), starting from its seed corpus in
# tests/fuzz/corpus/<target>. FUZZ_TARGETS, when set, names the targets to run (default: all).
# Each run works in a temporary folder: new inputs go there, and so does each finding (a crash, a
# leak, a timeout, a run out of memory), whose path is printed. Exits 1 when a target found
# something or could not run; the folder is kept then, and removed after a clean run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
seconds=${SECONDS_PER_TARGET:-600}

all=()
for source in tests/fuzz/fuzz_*.cpp; do
  name=${source##*/fuzz_}
  all+=("${name%.cpp}")
done
read -ra targets <<<"${FUZZ_TARGETS:-${all[*]}}"
for target in "${targets[@]}"; do
  if [ ! -d "tests/fuzz/corpus/$target" ] || [ -z "$(ls -A "tests/fuzz/corpus/$target")" ]; then
    echo "fuzz: no seed corpus for fuzz_$target in tests/fuzz/corpus/$target" >&2
    exit 1
  fi
done

CC=clang CXX=clang++ BUILD_DIR=build-fuzz BUILD_TYPE=RelWithDebInfo \
  TARGETS="${targets[*]/#/fuzz_}" bash scripts/build.sh -DVELMORIN_FUZZ=ON -DVELMORIN_BUILD_TESTS=OFF

fuzzers=$PWD/build-fuzz/tests/fuzz
work=$(mktemp -d)
echo "fuzzing for ${seconds}s per target, the targets side by side, in $work"
# Side by side, the whole run takes the time of one target.
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; exit 130' INT TERM
for target in "${targets[@]}"; do
  mkdir "$work/$target"
  cp "tests/fuzz/corpus/$target"/* "$work/$target/"
  # Findings are named <target>-crash-…, -leak-…, -timeout-… or -oom-… beside the logs.
  (cd "$work" && exec "$fuzzers/fuzz_$target" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$work/$target-" "$work/$target") \
    >"$work/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[i]}
  log=$work/$target.log
  if ! wait "${pids[i]}"; then
    status=1
    # The sanitizer's report, without libFuzzer's progress lines.
    grep -vE '^#[0-9]+' "$log" | sed "s/^/$target: /" >&2
    findings=("$work/$target"-*)
    if [ -e "${findings[0]}" ]; then
      for finding in "${findings[@]}"; do echo "$target: FINDING: $finding" >&2; done
    else
      echo "$target: FAILED without a finding; its log is $log" >&2
    fi
  else
    grep -E 'stat::number_of_executed_units|Done [0-9]+ runs' "$log" | sed "s/^/$target: /" || true
  fi
done
trap - INT TERM
if [ "$status" -eq 0 ]; then
  rm -rf "$work"
else
  echo "fuzz: findings and logs kept in $work" >&2
fi
exit $status
