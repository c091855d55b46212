#!/usr/bin/env bash
# The key bindings through the desktop portal's global shortcuts, against a stand-in portal on a
# bus of the test's own: the shortcuts bound with their triggers in a session; one the desktop
# left without a key is named; an activation of the session reaches the press callback with its
# binding, one sent by another program than the portal does not; a new list of bindings closes
# the session before and binds in a new one; withdrawing closes it.
#
#   portal_shortcuts.sh TOOL
set -euo pipefail
tool=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail_logs="tool portal"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
dbus-daemon --session --nofork --print-address=3 3>"$work/bus.address" >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/bus.address" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.address")

mkfifo "$work/portal.in" "$work/tool.in"
/usr/bin/python3 "$here/shortcuts_portal.py" <"$work/portal.in" >"$work/portal.log" 2>&1 &
pids+=($!)
exec 7>"$work/portal.in"
wait_for 10 grep -q '^ready$' "$work/portal.log" || fail "the stand-in portal did not start"
"$tool" portal /usr/bin/velmorin2 <"$work/tool.in" >"$work/tool.log" 2>&1 &
pids+=($!)
exec 8>"$work/tool.in"
drive() {
  local before; before=$(grep -c '^done$' "$work/tool.log" || true)
  (IFS=$'\t'; echo "$*") >&8
  wait_for 15 sh -c "[ \$(grep -c '^done\$' '$work/tool.log') -gt $before ]" ||
    fail "the tool did not answer '$1'"
  awk -v n="$before" '/^done$/ { seen++; next } seen == n && !/^pressed /' "$work/tool.log"
}
press() {  # press ID: the portal's activation of the session's shortcut ID
  local before; before=$(grep -c '^done$' "$work/portal.log" || true)
  echo "press $1" >&7
  wait_for 10 sh -c "[ \$(grep -c '^done\$' '$work/portal.log') -gt $before ]" || fail "the portal did not press"
}
presses() { grep -c '^pressed ' "$work/tool.log" || true; }
presses_are() { [ "$(presses)" = "$1" ]; }

answer=$(drive apply ctrl+alt+1 "$work/a b.vt2" 2 super+F8 "$work/c.vt2" 1)
[ "$answer" = "problem: super+F8: デスクトップがキーを割り当てませんでした。デスクトップのショートカットの設定で割り当ててください" ] ||
  fail "binding said: $answer"
grep -qx 'BindShortcuts ctrl+alt+1=CTRL+ALT+1 super+F8=LOGO+F8' "$work/portal.log" ||
  fail "the portal was asked: $(grep BindShortcuts "$work/portal.log")"
press ctrl+alt+1
wait_for 10 presses_are 1 || fail "the activation did not reach the program"
grep -qx "pressed ctrl+alt+1 $work/a b.vt2 2" "$work/tool.log" || fail "the press came with another binding"

# Another program on the bus sends the same signal: it is not the portal's, and nothing happens.
session=$(gdbus introspect --session -d org.freedesktop.portal.Desktop -o /org/freedesktop/portal/desktop/session -r |
  grep -o '/[^ ]*/velmorin_keys[0-9]*' | head -1)
gdbus emit --session -o /org/freedesktop/portal/desktop \
  -s org.freedesktop.portal.GlobalShortcuts.Activated "$session" ctrl+alt+1 0 '@a{sv} {}' >/dev/null
press ctrl+alt+1
wait_for 10 presses_are 2 || fail "the second activation did not reach the program"
sleep 0.3
presses_are 2 || fail "another program's signal reached the program as a press"

# New bindings: the session before is closed and a new one bound.
answer=$(drive apply super+F9 "$work/c.vt2" 1)
[ -z "$answer" ] || fail "binding again said: $answer"
[ "$(grep -c '^Close ' "$work/portal.log")" = 1 ] || fail "the session before was not closed"
press ctrl+alt+1
press super+F9
wait_for 10 presses_are 3 || fail "the new binding's activation did not reach the program"
grep -q '^pressed super+F9 ' "$work/tool.log" || fail "a binding taken away was pressed"

answer=$(drive withdraw)
[ "$(grep -c '^Close ' "$work/portal.log")" = 2 ] || fail "withdrawing did not close the session"
echo PASS
