#!/usr/bin/env bash
# The key bindings on GNOME: custom keybindings in GSettings, on a dconf of the test's own (a
# private session bus, HOME in the temporary folder), read back with gsettings as GNOME's
# settings daemon reads them: another program's entry stays first and untouched, ours follow
# with the launcher's start command (its words as GLib parses them, however the file is named),
# a binding taken away leaves nothing behind, and withdrawing them leaves only the other's.
#
#   gnome_bindings.sh TOOL
set -euo pipefail
tool=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail_logs="tool bus"
gsettings list-schemas | grep -qx org.gnome.settings-daemon.plugins.media-keys ||
  { echo "SKIP: GNOME's settings daemon schemas are not installed"; exit 0; }

export HOME=$work XDG_CONFIG_HOME=$work/.config GSETTINGS_BACKEND=dconf
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-such-bus"
unset XDG_RUNTIME_DIR
# A bus of the test's own, which starts dconf's service for it.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus.address" >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/bus.address" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.address")

list=org.gnome.settings-daemon.plugins.media-keys
entry=org.gnome.settings-daemon.plugins.media-keys.custom-keybinding
folder=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings
other=$folder/custom0/
gsettings set $list custom-keybindings "['$other']"
gsettings set $entry:$other name 'Terminal'
gsettings set $entry:$other command 'gnome-terminal'
gsettings set $entry:$other binding '<Super>t'

launcher="$work/my apps/bin/velmorin2"
nasty="$work/it's a \"task\"; touch gotcha, [1] & \$HOME \\n.vt2"
japanese="$work/日本語　タスク (2).vt2"

mkfifo "$work/tool.in"
"$tool" gnome "$launcher" <"$work/tool.in" >"$work/tool.log" 2>&1 &
pids+=($!)
exec 8>"$work/tool.in"
drive() {
  local before; before=$(grep -c '^done$' "$work/tool.log" || true)
  (IFS=$'\t'; echo "$*") >&8
  wait_for 15 sh -c "[ \$(grep -c '^done\$' '$work/tool.log') -gt $before ]" ||
    fail "the tool did not answer '$1'"
  awk -v n="$before" '/^done$/ { seen++; next } seen == n' "$work/tool.log"
}
# The words GLib makes of an entry's command, one a line.
command_words() {  # command_words PATH
  /usr/bin/python3 -c 'import sys
from gi.repository import GLib
text = GLib.Variant.parse(None, sys.argv[1], None, None).get_string()
print("\n".join(GLib.shell_parse_argv(text)[1]))' "$(gsettings get $entry:$1 command)"
}
same_or_fail() {  # same_or_fail WHAT EXPECTED ACTUAL
  [ "$2" = "$3" ] || { diff <(echo "$2") <(echo "$3") >&2 || true; fail "$1"; }
}

answer=$(drive apply ctrl+alt+1 "$nasty" 2 super+F8 "$japanese" 1)
[ -z "$answer" ] || fail "applying the bindings said: $answer"
same_or_fail "the list of custom keybindings" \
  "['$other', '$folder/velmorin2-0/', '$folder/velmorin2-1/']" "$(gsettings get $list custom-keybindings)"
same_or_fail "the first binding's key" "'<Control><Alt>1'" "$(gsettings get $entry:$folder/velmorin2-0/ binding)"
same_or_fail "the second binding's key" "'<Super>F8'" "$(gsettings get $entry:$folder/velmorin2-1/ binding)"
same_or_fail "the first binding's command" "$(printf '%s\n' "$launcher" --start "$nasty" --speed 2)" \
  "$(command_words $folder/velmorin2-0/)"
same_or_fail "the second binding's command" "$(printf '%s\n' "$launcher" --start "$japanese")" \
  "$(command_words $folder/velmorin2-1/)"

answer=$(drive apply super+F8 "$japanese" 1)
[ -z "$answer" ] || fail "applying one binding said: $answer"
same_or_fail "the list after a binding went" "['$other', '$folder/velmorin2-0/']" \
  "$(gsettings get $list custom-keybindings)"
same_or_fail "the remaining binding's key" "'<Super>F8'" "$(gsettings get $entry:$folder/velmorin2-0/ binding)"
same_or_fail "the gone binding's entry" "''" "$(gsettings get $entry:$folder/velmorin2-1/ binding)"

answer=$(drive withdraw)
[ -z "$answer" ] || fail "withdrawing said: $answer"
same_or_fail "the list after withdrawing" "['$other']" "$(gsettings get $list custom-keybindings)"
same_or_fail "the other program's entry" "'Terminal' 'gnome-terminal' '<Super>t'" \
  "$(gsettings get $entry:$other name) $(gsettings get $entry:$other command) $(gsettings get $entry:$other binding)"
echo PASS
