#!/usr/bin/env bash
# The key bindings' grab on a private Xvfb with openbox, with a window of our own in front: the
# tests of bindingkeys_test.cpp press the keys there, and that window sees neither the press nor
# the release of a bound key (the modifiers, pressed before the grab takes hold, it does see).
#
#   x11_bindings.sh TESTS LAUNCHER RECEIVER
set -euo pipefail
tests=$(realpath "$1")
launcher=$(realpath "$2")
receiver=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail_logs=receiver
start_x || fail "no X server"
"$receiver" >"$work/receiver.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q '^ready$' "$work/receiver.log" ||
  xdotool search --name '^velmorin-receiver$' windowactivate >/dev/null 2>&1 || true
wait_for 10 grep -q '^ready$' "$work/receiver.log" || fail "the receiver did not get the focus"

"$tests" "$launcher" || fail "the tests of the grab failed"

# Bound: 1 with ctrl+alt, F8 with super, F9 with super. Unbound: 2 with ctrl+alt, 1 alone, and
# ctrl+alt+1 once its grab was let go of.
sleep 0.3
grep -q '^key-press 2/' "$work/receiver.log" || fail "the unbound ctrl+alt+2 did not reach the window"
[ "$(grep -c '^key-\(press\|release\) 1/' "$work/receiver.log")" = 4 ] ||
  fail "a bound 1 reached the window (or an unbound one did not): $(grep ' 1/' "$work/receiver.log")"
if grep -q '^key-\(press\|release\) F[89]\b' "$work/receiver.log"; then
  fail "a bound F8 or F9 reached the window"
fi
echo "PASS"
