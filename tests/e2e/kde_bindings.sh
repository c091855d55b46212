#!/usr/bin/env bash
# The key bindings on a private headless KDE (kwin_wayland with KDE's own portal): bound as
# global shortcuts through the portal, a key pressed by a hand on the desktop reaches the
# program's press callback with its binding; a binding taken away, or all of them withdrawn,
# no longer does. Touches no compositor, portal or bus but the ones it starts.
#
#   kde_bindings.sh TOOL
set -euo pipefail
tool=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail_logs="tool hand kwin portal-backend portal"
start_kde || fail "no KDE session"
start_hand portal_hand.py || fail "the hand has no portal session"

mkfifo "$work/tool.in"
"$tool" portal /usr/bin/velmorin2 <"$work/tool.in" >"$work/tool.log" 2>&1 &
pids+=($!)
exec 8>"$work/tool.in"
drive() {
  local before; before=$(grep -c '^done$' "$work/tool.log" || true)
  (IFS=$'\t'; echo "$*") >&8
  wait_for 60 sh -c "[ \$(grep -c '^done\$' '$work/tool.log') -gt $before ]" ||
    fail "the tool did not answer '$1'"
  awk -v n="$before" '/^done$/ { seen++; next } seen == n' "$work/tool.log"
}
presses() { grep -c "^pressed $1 " "$work/tool.log" || true; }
presses_more_than() { [ "$(presses "$1")" -gt "$2" ]; }
# Presses KEYSYMS (as the hand takes a chord) and waits for one more press of BINDING.
press_reaches() {  # press_reaches BINDING KEYSYMS
  local before; before=$(presses "$1")
  hand key "$2"
  wait_for 10 presses_more_than "$1" "$before" || fail "$1 did not reach the program"
}
ctrl_alt_1=0xffe3+0xffe9+0x31
super_f8=0xffeb+0xffc5
file="$work/it's a \"task\"; [1].vt2"

answer=$(drive apply ctrl+alt+1 "$file" 2 super+F8 "$work/other.vt2" 1)
[ -z "$answer" ] || fail "binding the shortcuts said: $answer"
press_reaches ctrl+alt+1 $ctrl_alt_1
grep -qxF "pressed ctrl+alt+1 $file 2" "$work/tool.log" || fail "the press came with another binding"
press_reaches super+F8 $super_f8

# A binding taken away no longer reaches the program; the one kept still does.
answer=$(drive apply super+F8 "$work/other.vt2" 1)
[ -z "$answer" ] || fail "binding one shortcut said: $answer"
before=$(presses ctrl+alt+1)
hand key $ctrl_alt_1
press_reaches super+F8 $super_f8
[ "$(presses ctrl+alt+1)" = "$before" ] || fail "ctrl+alt+1 reached the program after it was taken away"

# Withdrawn: nothing reaches the program.
answer=$(drive withdraw)
before=$(grep -c '^pressed ' "$work/tool.log")
hand key $super_f8
sleep 1
[ "$(grep -c '^pressed ' "$work/tool.log")" = "$before" ] || fail "a key reached the program after withdrawing"
echo PASS
