#!/usr/bin/env bash
# The wlroots desktop's wait for a window to close, on a private headless sway with a window of
# our own that refuses to close (it would ask its user something): the test program asks it to
# close and is stopped through the run registry meanwhile. Touches no compositor but the one it
# starts.
#
#   wayland_wait.sh TEST RECEIVER
set -euo pipefail
test_program=$(realpath "$1")
receiver=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail_logs=receiver
start_sway || fail "no compositor"

start_receiver --refuse-close
"$test_program" || fail "the wait for the window"
wait_for 10 grep -q '^close-refused$' "$work/receiver.log" || fail "the receiver was never asked to close"
echo PASS
