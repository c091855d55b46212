#!/usr/bin/env bash
# The key bindings on a private headless KDE (kwin_wayland, whose shortcut service kglobalaccel
# runs inside it): registered as global shortcuts, a key pressed by a hand on the desktop (a
# remote-desktop session of the portal) reaches the program's press callback with its binding;
# KDE lists them as System Settings would show them; a key KDE's own shortcut holds is refused;
# a binding taken away, or all of them withdrawn, no longer reaches the program and leaves
# nothing registered. Touches no compositor, portal or bus but the ones it starts.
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
"$tool" kde /usr/bin/velmorin2 <"$work/tool.in" >"$work/tool.log" 2>&1 &
pids+=($!)
exec 8>"$work/tool.in"
drive() {
  local before; before=$(grep -c '^done$' "$work/tool.log" || true)
  (IFS=$'\t'; echo "$*") >&8
  wait_for 60 sh -c "[ \$(grep -c '^done\$' '$work/tool.log') -gt $before ]" ||
    fail "the tool did not answer '$1'"
  awk -v n="$before" '/^done$/ { seen++; next } seen == n && !/^pressed /' "$work/tool.log"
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
ctrl_alt_3=0xffe3+0xffe9+0x33
file="$work/it's a \"task\"; [1].vt2"

# The shortcuts the program's component holds, one a line, as System Settings lists them.
registered() {
  local component
  component=$(gdbus call --session -d org.kde.kglobalaccel -o /kglobalaccel \
    -m org.kde.KGlobalAccel.getComponent velmorin2 2>/dev/null | grep -o "/component/[^']*") || return 0
  gdbus call --session -d org.kde.kglobalaccel -o "$component" \
    -m org.kde.kglobalaccel.Component.shortcutNames | grep -o "'[^']*'" | tr -d "'" | sort
}

# Meta+Alt+K is KDE's own (the keyboard layout switcher): refused, the others bound.
answer=$(drive apply ctrl+alt+1 "$file" 2 ctrl+alt+3 "$work/other.vt2" 1 super+alt+k "$file" 1)
[ "$answer" = "problem: super+alt+k: 他のプログラムのショートカットが使っているキーです" ] ||
  fail "binding the shortcuts said: $answer"
[ "$(registered)" = "$(printf '%s\n' ctrl+alt+1 ctrl+alt+3)" ] || fail "KDE holds: $(registered)"
press_reaches ctrl+alt+1 $ctrl_alt_1
grep -qxF "pressed ctrl+alt+1 $file 2" "$work/tool.log" || fail "the press came with another binding"
press_reaches ctrl+alt+3 $ctrl_alt_3

# A binding taken away no longer reaches the program; the one kept still does.
answer=$(drive apply ctrl+alt+3 "$work/other.vt2" 1)
[ -z "$answer" ] || fail "binding one shortcut said: $answer"
before=$(presses ctrl+alt+1)
hand key $ctrl_alt_1
press_reaches ctrl+alt+3 $ctrl_alt_3
[ "$(presses ctrl+alt+1)" = "$before" ] || fail "ctrl+alt+1 reached the program after it was taken away"

[ "$(registered)" = ctrl+alt+3 ] || fail "KDE holds after a binding went: $(registered)"

# Withdrawn: nothing reaches the program, and KDE holds nothing of it.
answer=$(drive withdraw)
[ -z "$(registered)" ] || fail "KDE holds after withdrawing: $(registered)"
before=$(grep -c '^pressed ' "$work/tool.log")
hand key $ctrl_alt_3
sleep 1
[ "$(grep -c '^pressed ' "$work/tool.log")" = "$before" ] || fail "a key reached the program after withdrawing"
echo PASS
