#!/usr/bin/env bash
# The program ended by a signal, on a private Xvfb with openbox. Its exit status names the signal
# as a shell would (143, 129, 130; the first one's when two come), so a script can tell a kill
# from a close. A signal while 復元しますか？ is open leaves the recovery copy for the next start.
# Copies planted as a pipe or as a link to one neither hang the start nor keep a signal from
# ending the program within a second (the time is printed).
#
#   signal_end.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail() {
  echo "FAIL: $*" >&2
  show_logs program
  # One that a signal does not end would hold up the clean-up's wait.
  kill -KILL "${program_pid:-}" 2>/dev/null || true
  exit 1
}
start_x || fail "no X server"
main_title='^Velmorin２ - '
box_title='^Velmorin２$'
state=$HOME/.local/state/velmorin2

# A child that ended is gone even before the shell reaps it.
gone() { [ ! -e "/proc/$1" ] || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
# The exit status of the program, once it has ended.
status_of() {
  local status=0
  wait "$1" || status=$?
  echo "$status"
}
# Sends the signals, 50 ms apart, and prints how long the program took to go after the first.
signal_program() {  # signal_program SIGNAL...
  local signalled=${EPOCHREALTIME/./} signal
  for signal in "$@"; do
    kill -"$signal" "$program_pid" 2>/dev/null || true
    sleep 0.05
  done
  wait_for 3 gone "$program_pid" || fail "SIG$1 did not end the program within 3 s"
  echo "SIG$*: gone $(( (${EPOCHREALTIME/./} - signalled) / 1000 )) ms after the first (polled)"
}

# --- The exit status, idle program, one signal or two.
for case in TERM:143 HUP:129 INT:130 "TERM TERM:143" "TERM HUP:143" "INT TERM:130"; do
  launch_program
  sleep 0.3
  signal_program ${case%:*}
  status=$(status_of "$program_pid")
  [ "$status" = "${case#*:}" ] || fail "SIG${case%:*} ended the program with $status"
done

# --- A signal while the recovery question is open: the copy stays, both its files.
mkdir -p -m 700 "$state"
printf 'Var\r\n' >"$state/recovery-4242.vt2"
printf '%s' "$work/<h1>x</h1>/a.vt2" >"$state/recovery-4242.name"
touch -d '1 minute ago' "$state/recovery-4242.vt2"
launch_program
wait_for 10 has_window "$box_title" || fail "the recovery copy was not offered"
signal_program TERM
status=$(status_of "$program_pid")
[ "$status" = 143 ] || fail "SIGTERM during the question ended the program with $status"
[ -f "$state/recovery-4242.vt2" ] && [ -f "$state/recovery-4242.name" ] ||
  fail "SIGTERM during the question deleted the copy: $(ls "$state")"

# --- A pipe, and a link to one, planted as newer copies: the start asks about the real copy, and
# SIGTERM ends the program within a second.
mkfifo "$state/recovery-5000.vt2" "$work/pipe"
ln -s "$work/pipe" "$state/recovery-5001.vt2"
launch_program
asked=yes
wait_for 10 has_window "$box_title" || asked=no
signal_program TERM
status=$(status_of "$program_pid")
[ "$status" = 143 ] || fail "SIGTERM with pipes planted ended the program with $status"
[ "$asked" = yes ] || fail "the start hung on a planted pipe: no recovery question"
[ -f "$state/recovery-4242.vt2" ] || fail "the real copy is gone"
echo "PASS"
