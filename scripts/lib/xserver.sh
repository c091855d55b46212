# The private X server that the end-to-end tests, the benchmarks and start.sh run on: Xvfb on a
# display number it picks itself, optionally with openbox. Source this file, then call
#
#   start_private_x WORK [GEOMETRY] [wm]
#
# WORK is the caller's own temporary folder (the caller removes it). The pid of every process
# started is appended to the array `pids`; the caller kills them. On success DISPLAY and
# XDG_RUNTIME_DIR point into the private server; when the server or the window manager does not
# come up, it says so on standard error and returns 1 with DISPLAY left as it was, so nothing
# goes on to a display it did not mean.

if ! declare -p pids >/dev/null 2>&1; then pids=(); fi

wait_for() {  # wait_for SECONDS COMMAND...
  local until=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.05
  done
}

start_private_x() {
  local work=$1 geometry=${2:-1280x900x24} wm=${3:-}
  mkdir -p -m 700 "$work/runtime"
  # -noreset: otherwise the server resets whenever its last client leaves. The server picks a
  # free display number and tells it on fd 3.
  Xvfb -displayfd 3 -screen 0 "$geometry" -noreset -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  local server=$!
  pids+=($server)
  # A server that ended (not installed, refused its options) ends the waiting at once.
  if ! wait_for 10 sh -c "test -s '$work/display' || ! kill -0 $server 2>/dev/null" ||
    ! test -s "$work/display"; then
    echo "the private X server (Xvfb) did not start; its log: $work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work/runtime"
  [ "$wm" = wm ] || return 0
  # openbox keeps its session files in HOME. It names itself on the root window early, long
  # before it handles the windows that map: one mapped in between is shown unmanaged, then taken
  # over (unmapped and mapped again), which loses its focus and a button held down on it. Its
  # start command runs once it handles them.
  HOME="$work" openbox --sm-disable --startup "touch '$work/openbox.ready'" \
    >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # On a busy machine its thousands of round trips to the server take seconds.
  if ! wait_for 30 test -e "$work/openbox.ready"; then
    echo "the window manager (openbox) did not start on $DISPLAY" >&2
    return 1
  fi
}
