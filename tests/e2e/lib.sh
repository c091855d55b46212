# Shared by the end-to-end scripts: a private X server with a window manager, and waiting.
# Source it, then call start_x. Everything lives in $work, which is removed on exit.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xserver.sh"

work=$(mktemp -d)
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_x() {
  export HOME=$work  # what the program under test keeps stays in the temporary folder
  # Power-off must stay out of reach of any test: no system bus for what runs here.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
  start_private_x "$work" 1280x900x24 wm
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
