# Shared by the end-to-end scripts: a private X server with a window manager, and waiting.
# Source it, then call start_x. Everything lives in $work, which is removed on exit.

work=$(mktemp -d)
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {  # wait_for SECONDS COMMAND...
  local until=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.05
  done
}

start_x() {
  export HOME=$work  # openbox keeps its session files here
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # Power-off must stay out of reach of any test: no system bus for what runs here.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
  # The server picks a free display number and tells us on fd 3.
  Xvfb -displayfd 3 -screen 0 1280x900x24 -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for 10 test -s "$work/display" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$work/display")"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window' ||
    { echo "openbox did not start" >&2; return 1; }
}

# Windows by title, as xdotool searches them (regular expressions).
window_with() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_with "$1")" ]; }
no_window() { [ -z "$(window_with "$1")" ]; }

# Gives the keyboard to the newest window with this title, then presses the keys.
keys_to() {  # keys_to TITLE KEY...
  local title=$1; shift
  xdotool windowactivate --sync "$(window_with "$title")" >/dev/null 2>&1 || true
  xdotool key "$@"
}

# Waits for a window with this title other than the one given (a message box that follows
# another with the same caption).
another_window() {  # another_window TITLE OLD_ID
  local id
  id=$(window_with "$1")
  [ -n "$id" ] && [ "$id" != "$2" ]
}
