# Shared by the end-to-end scripts: a private X server with a window manager, and waiting.
# Source it, then call start_x. Everything lives in $work, which is removed on exit.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xserver.sh"

work=$(mktemp -d)
pids=()
groups=()  # process groups of a desktop session's daemons, with whatever they started

cleanup() {
  # Headless mutter spins on SIGTERM instead of ending: the sessions' daemons go at once.
  for group in "${groups[@]}"; do kill -KILL -- "-$group" 2>/dev/null || true; done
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

# The processes that keep a runner's clipboard after it ended: sessions of their own, started
# from RUNNER, with this test's display in their environment (VARIABLE=VALUE), so neither a run
# going on nor another test's count.
clipboard_keepers() {  # clipboard_keepers RUNNER VARIABLE=VALUE
  local exe pid
  for exe in /proc/[0-9]*/exe; do
    pid=${exe#/proc/} && pid=${pid%/exe}
    [ "$(readlink "$exe" 2>/dev/null)" = "$1" ] || continue
    [ "$(cut -d' ' -f6 "/proc/$pid/stat" 2>/dev/null)" = "$pid" ] || continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "$2" && echo "$pid"
  done
}
# Gone, or a zombie nobody reaps (PID 1 of a container may not).
process_gone() {  # process_gone PID
  ! kill -0 "$1" 2>/dev/null || [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" = Z ]
}
# A runner that ended leaves its clipboard to one process of its own, which ends once another
# program takes the clipboard: READ prints the clipboard, REPLACE puts "other" on it. Calls the
# test's fail.
check_clipboard_kept() {  # check_clipboard_kept RUNNER VARIABLE=VALUE TEXT READ REPLACE
  local clip keepers
  clip=$(timeout 5 sh -c "$4" 2>&1) || fail "the clipboard could not be read: $clip"
  [ "$clip" = "$3" ] || fail "after the runner ended the clipboard holds '$clip'"
  keepers=$(clipboard_keepers "$1" "$2")
  [ "$(echo "$keepers" | wc -w)" = 1 ] || fail "processes keeping the clipboard: '$keepers'"
  pids+=($keepers)
  sh -c "$5"
  # The new owner takes the clipboard a moment after its command returned; one that serves a
  # single read is read once it has it.
  local tries
  for ((tries = 0; tries < 50; tries++)); do
    clip=$(timeout 5 sh -c "$4" 2>&1) || true
    [ "$clip" = other ] && break
    sleep 0.1
  done
  [ "$clip" = other ] || fail "the clipboard was not replaced: '$clip'"
  wait_for 5 process_gone "$keepers" || fail "the clipboard's keeper outlived its clipboard"
}

# A test's failure, reported with the logs named in $fail_logs (what the program said, unless
# set); a test with more to show defines its own.
fail() {
  echo "FAIL: $*" >&2
  show_logs ${fail_logs:-program}
  exit 1
}

# A task file in code page 932 from these lines, written here in UTF-8, on standard output.
utf8_task() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932; }

# Starts a window of the test's own that says "ready" once it has the keyboard ($receiver, with
# these arguments), logging to $work/receiver.log; sets $receiver_pid.
start_receiver() {  # start_receiver [ARGUMENT...]
  "$receiver" "$@" >"$work/receiver.log" 2>"$work/receiver.err" &
  receiver_pid=$!
  pids+=($receiver_pid)
  wait_for 10 grep -q '^ready$' "$work/receiver.log" || fail "the receiver did not get the focus"
}

# For a test's report of a failure: the last lines of each of these logs ($work/NAME.log), under
# its name; the lines kwin's scripts print ("js: ...") are left out.
show_logs() {  # show_logs NAME...
  local log
  for log in "$@"; do
    echo "--- $log" >&2
    grep -v '^js: ' "$work/$log.log" 2>/dev/null | tail -n 40 >&2 || true
  done
}

# Milliseconds from START (microseconds, as ${EPOCHREALTIME/./}) until FILE has a line matching
# PATTERN, polled every 5 ms for at most 10 s; for the figures a test prints, never checked.
ms_until_line() {  # ms_until_line FILE PATTERN START
  local i
  for ((i = 0; i < 2000; i++)); do
    grep -q "$2" "$1" 2>/dev/null && break
    sleep 0.005
  done
  echo $(( (${EPOCHREALTIME/./} - $3) / 1000 ))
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

# Presses Return in the window with this title, but only once it has the keyboard: a Return sent
# while the activation has not landed goes to whatever window a run clicked last. True once no
# such window is left; retry it with wait_for.
return_to() {  # return_to TITLE
  local id
  id=$(window_with "$1") || true
  [ -n "$id" ] || return 0
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  [ "$(xdotool getactivewindow 2>/dev/null)" != "$id" ] || xdotool key Return
  sleep 0.3
  no_window "$1"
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

# --- Real desktop sessions (GNOME's mutter, KDE's kwin) with their portals, for our own use.
# Everything runs as root, as the program under test does (the portal reads its callers' /proc),
# on a session bus of its own that activates nothing: the daemons a test needs it starts itself,
# so no document portal mounts anything and no other desktop's portal answers.

# Starts this daemon of the session in a process group of its own, logging to $work/NAME.log.
session_daemon() {  # session_daemon NAME COMMAND...
  local name=$1; shift
  setsid env -i HOME="$session" XDG_RUNTIME_DIR="$session" PATH=/usr/bin:/bin \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" \
    WAYLAND_DISPLAY=wayland-0 XDG_CURRENT_DESKTOP="$desktop" XDG_DESKTOP_PORTAL_DIR="$session/portals" \
    GTK_A11Y=none "${session_env[@]}" "$@" >"$work/$name.log" 2>&1 &
  groups+=($!)
}

# A session bus's configuration: it listens at SOCKET and activates only what SERVICE_FOLDER
# holds, so no service of the machine's own starts on it.
bus_config() {  # bus_config SOCKET SERVICE_FOLDER
  cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$1</listen>
  <servicedir>$2</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}

# A session bus of the test's own and nothing on it, for a test on X11 (start_x first); exports
# DBUS_SESSION_BUS_ADDRESS.
start_plain_bus() {
  mkdir -m 700 "$work/bus" "$work/bus/services"
  bus_config "$work/bus/socket" "$work/bus/services" >"$work/bus/bus.conf"
  dbus-daemon --config-file="$work/bus/bus.conf" --nofork >"$work/bus.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -S "$work/bus/socket" || { echo "no session bus" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus/socket"
}

# The bus, PipeWire and, once the compositor is up, the portal with only this desktop's back end.
# Exports what a client of the session needs. Call with $desktop (GNOME or KDE) and the name of
# its portal file set, then start the compositor, then start_portal.
start_session_bus() {  # start_session_bus PORTAL_FILE
  session=$work/session
  mkdir -m 700 "$session" "$session/services" "$session/portals"
  cp "/usr/share/xdg-desktop-portal/portals/$1" "$session/portals/"
  bus_config "$session/bus" "$session/services" >"$session/bus.conf"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$session/bus"
  # Power-off stays out of reach of everything here.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
  session_env=()
  session_daemon bus dbus-daemon --config-file="$session/bus.conf" --nofork
  wait_for 10 test -S "$session/bus" || { echo "no session bus" >&2; return 1; }
  session_daemon pipewire pipewire
  session_daemon wireplumber wireplumber
  export XDG_RUNTIME_DIR=$session WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland
  export HOME=$work XDG_CURRENT_DESKTOP=$desktop
  unset DISPLAY
}

start_portal() {  # start_portal BACKEND_PATH
  wait_for 20 test -S "$session/wayland-0" || { echo "the compositor did not start" >&2; return 1; }
  session_daemon portal-backend "$1"
  session_daemon portal /usr/libexec/xdg-desktop-portal
  wait_for 20 sh -c "gdbus introspect --session -d org.freedesktop.portal.Desktop \
    -o /org/freedesktop/portal/desktop 2>/dev/null | grep -q RemoteDesktop" ||
    { echo "the portal did not start" >&2; return 1; }
  # The front end answers before the back end holds its name; a request in between is refused.
  local impl
  impl=$(sed -n 's/^DBusName=//p' "$session"/portals/*.portal)
  wait_for 20 sh -c "gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner $impl | grep -q true" ||
    { echo "the portal's back end did not start" >&2; return 1; }
}

# wev, its every line stamped with the time it came (microseconds), to LOG; $wev_group is its
# process group.
start_wev() {  # start_wev LOG
  setsid bash -c 'stdbuf -oL wev 2>&1 | while IFS= read -r line; do
    printf "%s %s\n" "${EPOCHREALTIME/./}" "$line"; done >"$1"' _ "$1" &
  wev_group=$!
  groups+=($wev_group)
}
# The stamp of the first key or button event after this one.
first_event_after() {  # first_event_after LOG MICROSECONDS
  awk -v t="$2" '$1 > t && /wl_(keyboard|pointer)\] (key|button): serial/ { print $1; exit }' "$1"
}

# wev's record of key presses and button presses/releases, one line each ("key a",
# "button 272 pressed"), each event once: wev binds the seat's keyboard more than once.
wev_events() {  # wev_events LOG
  awk '{ sub(/^[0-9]+ /, "") }
       /wl_keyboard\] key: serial/ { split($0, a, "serial: "); split(a[2], b, ";"); s = b[1];
         fresh = !(s in seen); seen[s] = 1; pressed = ($0 ~ /state: 1/); next }
       /^ +sym: / && fresh && pressed { print "key " $2; fresh = 0; next }
       /wl_pointer\] button: serial/ { split($0, a, "serial: "); split(a[2], b, ";"); s = b[1];
         if (!(s in seen)) { seen[s] = 1; st = ($0 ~ /state: 1/) ? "pressed" : "released";
           match($0, /button: [0-9]+/); print "button " substr($0, RSTART + 8, RLENGTH - 8) " " st } }' "$1"
}

# The user's hand, a script beside this one that reads the commands of hand_commands.py:
# mutter_hand.py (GNOME, through mutter's own interface) or portal_hand.py (a desktop whose
# portal grants without asking). `hand COMMAND` waits until it is done.
start_hand() {  # start_hand SCRIPT
  mkfifo "$work/hand.in"
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/$1" <"$work/hand.in" >"$work/hand.log" 2>&1 &
  pids+=($!)
  exec 7>"$work/hand.in"
  wait_for 60 grep -q '^ready$' "$work/hand.log"
}
# Headless mutter's seat has no keyboard until one has typed, and no pointer until one moved:
# the hand on it gives it both.
start_mutter_hand() {
  start_hand mutter_hand.py || return 1
  hand key 0xffe1
  hand move 5 5
}
hand() {
  local before; before=$(grep -c '^done$' "$work/hand.log" || true)
  echo "$*" >&7
  wait_for 30 sh -c "[ \$(grep -c '^done\$' '$work/hand.log') -gt $before ]" && return 0
  echo "the hand did not do: $*" >&2
  # A test's own report, with its logs, where it has one.
  if declare -F fail >/dev/null; then fail "the hand did not do '$*'"; fi
  return 1
}

# How often the pointer left wev ($work/wev.log).
pointer_left() { grep -c 'wl_pointer\] leave' "$work/wev.log" || true; }
pointer_left_more_than() { [ "$(pointer_left)" -gt "$1" ]; }

# GNOME's dialog for remote control comes up in the middle of the monitor, under the pointer
# left there over wev, which sees the pointer leave. The hand switches on "Allow remote
# interaction" if asked, then presses Share ($answered: when).
answer_gnome_dialog() {  # answer_gnome_dialog on|off POINTER_LEFT_BEFORE
  wait_for 20 pointer_left_more_than "$2" || { echo "no dialog" >&2; return 1; }
  sleep 0.5  # the dialog is drawn
  if [ "$1" = on ]; then hand move 830 472; hand click; sleep 0.2; fi
  hand move 852 273
  answered=${EPOCHREALTIME/./}
  hand click
}

# A private headless GNOME: mutter on a 1280x800 monitor with GNOME's portal. Its dialog for
# remote control appears in the middle of the monitor.
start_gnome() {
  desktop=GNOME
  start_session_bus gnome.portal || return 1
  session_daemon mutter mutter --headless --wayland --no-x11 --virtual-monitor 1280x800
  start_portal /usr/libexec/xdg-desktop-portal-gnome
}

# A private headless KDE (Plasma 5.27): kwin on a virtual 1280x800 output with KDE's portal,
# which grants remote control without a dialog. kwin_wayland carries a file capability that a
# container refuses to execute, so a plain copy of it runs; permission checks are off so that the
# portal may use kwin's privileged protocols. kwin's scripts print to its log (kwin_script).
start_kde() {
  desktop=KDE
  start_session_bus kde.portal || return 1
  cp /usr/bin/kwin_wayland "$work/kwin_wayland"
  session_env=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_LOGGING_RULES=kwin_scripting.debug=true)
  session_daemon kwin "$work/kwin_wayland" --virtual --width 1280 --height 800 --no-lockscreen \
    --socket wayland-0
  session_env=(QT_QPA_PLATFORM=wayland)
  local backend
  for backend in /usr/lib/*/libexec/xdg-desktop-portal-kde /usr/libexec/xdg-desktop-portal-kde; do
    [ -x "$backend" ] && break
  done
  start_portal "$backend"
}

# Runs this JavaScript once in kwin's scripting and prints the lines it hands to say(TEXT).
# kwin prints them to its log, each behind a mark of this run.
kwin_script() {  # kwin_script JS
  local mark=kwin$RANDOM$RANDOM id
  printf 'function say(text) { print("%s " + text); }\n%s\nprint("%s end");\n' \
    "$mark" "$1" "$mark" >"$work/$mark.js"
  id=$(gdbus call --session -d org.kde.KWin -o /Scripting \
    -m org.kde.kwin.Scripting.loadScript "$work/$mark.js" "$mark") || return 1
  gdbus call --session -d org.kde.KWin -o "/${id//[!0-9]/}" -m org.kde.kwin.Script.run \
    >/dev/null || return 1
  wait_for 10 grep -q "^js: $mark end$" "$work/kwin.log" || return 1
  gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript \
    "$mark" >/dev/null || true
  sed -n "s/^js: $mark //p" "$work/kwin.log" | sed '$d'
}

# kwin's windows, one a line: "* X Y WIDTH HEIGHT CAPTION", with "-" in place of "*" for every
# window but the active one.
kde_windows() {
  kwin_script 'var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
  var g = all[i].frameGeometry;
  say((all[i] == workspace.activeClient ? "*" : "-") + " " + g.x + " " + g.y + " " + g.width +
      " " + g.height + " " + all[i].caption);
}'
}
# Whether a window's caption matches this extended regular expression (anchored at both ends).
kde_has_window() { kde_windows | grep -Eq "^. (-?[0-9]+ ){4}($1)$"; }
kde_active() { kde_windows | grep -Eq "^\* (-?[0-9]+ ){4}($1)$"; }

# Gives the keyboard to the newest window whose caption matches this regular expression (the
# same in JavaScript as in grep: no quotes, no backslashes), moving its top left corner to X, Y
# when given, and waits until it is active there.
kde_focus() {  # kde_focus CAPTION [X Y]
  local move=
  [ $# -lt 3 ] || move="c.frameGeometry = {x: $2, y: $3, width: c.frameGeometry.width,
    height: c.frameGeometry.height};"
  kwin_script "var all = workspace.clientList(), re = new RegExp('^($1)\$'), c = null;
for (var i = 0; i < all.length; i++) if (re.test(all[i].caption)) c = all[i];
if (c) { $move workspace.activeClient = c; }" >/dev/null || return 1
  if [ $# -lt 3 ]; then
    wait_for 10 kde_active "$1"
  else
    wait_for 10 kde_active_at "$@"
  fi
}
kde_active_at() { kde_windows | grep -Eq "^\\* $2 $3 [0-9]+ [0-9]+ ($1)$"; }
