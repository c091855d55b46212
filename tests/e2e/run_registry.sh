#!/usr/bin/env bash
# `velmorin2 --stop` reaches every run of the user's, on a private Xvfb, with velmorin2-run waiting
# in a loop as the runs: a run stopped by a signal is reported as not answering (exit status 3)
# and acts on the request once continued; two runs each in a PID namespace of its own (each
# process 1 there) are both reached; a runner with 1100 idle connections held open to it (its
# descriptor limit 1024) still takes the request and does not spin meanwhile.
#
#   run_registry.sh LAUNCHER RUNNER
set -euo pipefail
launcher=$(realpath "$1")
runner=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
# A stopped process would keep the end of the test waiting for it.
trap 'for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; done; cleanup' EXIT
fail() {
  echo "FAIL: $*" >&2
  show_logs runner runner2 stop holder
  exit 1
}
start_x || fail "no X server"
registry="$XDG_RUNTIME_DIR/velmorin2"

printf '%s\r\n' 'Lbl：*top' 'Wai：[ 50 ] ミリ秒停止する' 'Jmp：次はラベル [ top ] から処理を続ける' |
  iconv -f UTF-8 -t CP932 >"$work/waiting.vt2"

sockets() { ls "$registry" 2>/dev/null | grep -c '\.sock$' || true; }
# Starts a runner (in front of it: a command such as unshare or prlimit, or none) logging to
# $work/NAME.log, and waits until one more socket listens; sets $started to its process id.
start_runner() {  # start_runner NAME [COMMAND...]
  local name=$1 before; shift
  before=$(sockets)
  (cd "$work" && exec "$@" "$runner" --desktop x11 "$work/waiting.vt2") >"$work/$name.log" 2>&1 &
  started=$!
  pids+=($started)
  wait_for 10 sh -c "[ \$(ls '$registry' 2>/dev/null | grep -c '\\.sock\$') -gt $before ]" ||
    fail "$name did not listen"
}
# Waits for the runner with this process id to end, and checks that the stop ended it.
stopped_by_request() {  # stopped_by_request PID NAME
  local status=0
  wait_for 5 gone "$1" || fail "$2 still runs after the request"
  wait "$1" || status=$?
  [ "$status" = 130 ] || fail "$2 ended with $status instead of 130"
  grep -q '^stopped$' "$work/$2.log" || fail "$2 did not say stopped"
}
gone() { [ ! -e "/proc/$1" ] || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
ask_stop() {  # ask_stop; sets $status
  status=0
  "$launcher" --stop 2>"$work/stop.log" || status=$?
}

# --- A run stopped by a signal does not answer: said so, with a status of its own; the request
# waits for it and is acted on when it is continued. Beside a run that took it, the status is 0.
start_runner runner
kill -STOP "$started"
ask_stop
[ "$status" = 3 ] || fail "--stop to a stopped run answered $status"
grep -q '応答しません' "$work/stop.log" || fail "--stop did not say that a run did not answer"
! grep -q '実行中のタスクはありません' "$work/stop.log" ||
  fail "--stop said that no run is going while one was stopped"
kill -CONT "$started"
stopped_by_request "$started" runner
start_runner runner
held=$started
kill -STOP "$held"
start_runner runner2
ask_stop
[ "$status" = 0 ] || fail "--stop to a held run beside a going one answered $status"
[ "$(grep -c '応答しません' "$work/stop.log")" = 1 ] || fail "the held run was not named once"
stopped_by_request "$started" runner2
kill -CONT "$held"
stopped_by_request "$held" runner
[ "$(sockets)" = 0 ] || fail "sockets were left: $(ls "$registry")"

# --- Two runs, each process 1 in a PID namespace of its own: one --stop reaches both.
if ! unshare --pid --fork --mount-proc true 2>"$work/unshare.err"; then
  echo "SKIP: PID namespaces refused here: $(cat "$work/unshare.err")"
else
  start_runner runner unshare --pid --fork --mount-proc
  first=$started
  start_runner runner2 unshare --pid --fork --mount-proc
  [ "$(ls "$registry" | grep -c '^1-[0-9a-f]*\.sock$')" = 2 ] ||
    fail "not two sockets of process 1: $(ls "$registry")"
  ask_stop
  [ "$status" = 0 ] || fail "--stop to two sandboxed runs answered $status"
  stopped_by_request "$first" runner
  stopped_by_request "$started" runner2
fi

# --- 1100 idle connections held open to a runner limited to 1024 descriptors.
start_runner runner prlimit --nofile=1024:1024
socket=$(ls "$registry"/*.sock)
# The holder raises its own limit; it connects without waiting, tries again while the runner's
# queue is full, gives up after two seconds without progress, and keeps what it has.
python3 - "$socket" >"$work/holder.log" 2>&1 <<'PY' &
import resource, socket, sys, time
resource.setrlimit(resource.RLIMIT_NOFILE, (4096, max(4096, resource.getrlimit(resource.RLIMIT_NOFILE)[1])))
held, last = [], time.monotonic()
while len(held) < 1100 and time.monotonic() - last < 2:
    s = socket.socket(socket.AF_UNIX)
    s.setblocking(False)
    try:
        s.connect(sys.argv[1])
    except BlockingIOError:
        s.close()
        time.sleep(0.005)
        continue
    held.append(s)
    last = time.monotonic()
print("held", len(held), flush=True)
time.sleep(3600)
PY
holder=$!
pids+=($holder)
wait_for 30 grep -q '^held' "$work/holder.log" || fail "the holder did not finish connecting"
echo "the holder connected $(sed -n 's/^held //p' "$work/holder.log") times"
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
before=$(ticks "$started")
sleep 2
used=$(( $(ticks "$started") - before ))
hz=$(getconf CLK_TCK)
descriptors=$(ls "/proc/$started/fd" | wc -l)
echo "the runner used $((used * 1000 / hz)) ms of processor in 2 s and holds $descriptors descriptors"
[ $((used * 1000 / hz)) -lt 200 ] || fail "the runner spins with idle connections held open to it"
[ "$descriptors" -lt 200 ] || fail "the runner holds $descriptors descriptors"
ask_stop
[ "$status" = 0 ] || fail "--stop with 1100 idle connections held answered $status"
stopped_by_request "$started" runner
echo "PASS"
