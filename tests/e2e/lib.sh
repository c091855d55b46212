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

# A private headless sway, started as nobody (sway refuses to run as root) in a runtime folder
# of its own; root clients still reach its socket. Exports WAYLAND_DISPLAY, XDG_RUNTIME_DIR and
# SWAYSOCK for the clients of the test, and takes X away from them.
start_sway() {
  local run=$work/sway
  chmod 711 "$work"
  mkdir -m 700 "$run"
  cat >"$run/sway.conf" <<'CONF'
output HEADLESS-1 resolution 1280x800 position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
xwayland disable
CONF
  chown -R 65534:65534 "$run"
  setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$run" XDG_RUNTIME_DIR="$run" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER_ALLOW_SOFTWARE=1 \
    sway -c "$run/sway.conf" >"$work/sway.log" 2>&1 &
  pids+=($!)
  wait_for 15 sh -c "ls '$run' | grep -q '^sway-ipc\\..*\\.sock$'" ||
    { echo "sway did not start" >&2; cat "$work/sway.log" >&2; return 1; }
  export XDG_RUNTIME_DIR=$run
  export SWAYSOCK=$(ls "$run"/sway-ipc.*.sock | head -1)
  export WAYLAND_DISPLAY=$(cd "$run" && ls | grep -E '^wayland-[0-9]+$' | head -1)
  export QT_QPA_PLATFORM=wayland
  # Power-off and every other bus stay out of reach of what runs here.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-such-bus"
  unset DISPLAY
}

# Whether sway has a window whose title matches this extended regular expression.
sway_has_window() { swaymsg -t get_tree | grep -Eq "\"name\": \"$1\""; }
sway_focus() { swaymsg "[title=\"$1\"] focus" >/dev/null; }

# Starts the program (path in $program) with these arguments in $work, so a relative name is
# relative to it; waits for the main window ($main_title) and closes the splash. Sets
# $program_pid.
launch_program() {
  (cd "$work" && exec "$program" "$@") >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=($program_pid)
  wait_for 15 has_window "$main_title" || fail "the main window did not appear"
  sleep 0.3
  xdotool key Escape  # closes the splash
}
