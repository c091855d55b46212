#!/usr/bin/env bash
# Keys that run task files, on a private Xvfb with openbox and a private session bus with a
# notification server of the test's own: a key bound with --bind before the program starts runs
# its file into the window in front; a second press during that run is refused by notification;
# `velmorin2 --stop` ends the key's run, said by notification; --unbind and --bind from the command
# line while the program runs free the key and take a new one.
#
#   x11_keyruns.sh LAUNCHER RECEIVER
set -euo pipefail
launcher=$(realpath "$1")
receiver=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail_logs="program receiver notifications"
start_x || fail "no X server"
export XDG_CONFIG_HOME=$work/config
start_plain_bus || fail "no session bus"
/usr/bin/python3 "$here/notification_server.py" >"$work/notifications.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q '^ready$' "$work/notifications.log" || fail "the notification server did not start"

# Types a, waits long enough for a second press and a stop, then would type b. Its name is no
# markup in a notification's body.
waits="$work/waits&<b>.vt2"
utf8_task 'Och：[ A ] を自動的に入力する' 'Wai：[ 4000 ] ミリ秒停止する' \
  'Och：[ B ] を自動的に入力する' >"$waits"
utf8_task 'Och：[ C ] を自動的に入力する' >"$work/types.vt2"
"$launcher" --bind ctrl+alt+1 "$waits" || fail "--bind refused the key"
# A second binding edited in by hand, with a key no keyboard has: the program says it cannot take
# it, and takes the others.
settings=$XDG_CONFIG_HOME/velmorin/velmorin2.conf
sed -i 's/^size=1$/2\\file=\/nowhere.vt2\n2\\key=ctrl+alt+nosuchkey\n2\\speed=1\nsize=2/' "$settings"
grep -q '^2\\key=ctrl+alt+nosuchkey$' "$settings" || fail "the settings could not be edited"

program=$launcher
main_title='^Velmorin２ - '
launch_program
start_receiver
notified() { grep -q "^notify Velmorin２ | $1" "$work/notifications.log"; }
received() { grep -q "^key-press $1" "$work/receiver.log"; }
wait_for 5 notified "ホットキーの一部が働きません | キー 'ctrl+alt+nosuchkey' は分かりません" ||
  fail "the key that could not be taken was not notified"
grep -q "^velmorin2: キー 'ctrl+alt+nosuchkey' は分かりません$" "$work/program.log" ||
  fail "the key that could not be taken was not said on standard error"

xdotool key ctrl+alt+1
# Typed as it stands: not into our own grab, and with no Ctrl or Alt of the key still held.
wait_for 5 received 'a/A "a"' || fail "the key's run did not type a into the window in front"
xdotool key ctrl+alt+1
wait_for 5 notified 'キーの実行を始めませんでした | ほかの実行が続いています。waits&amp;&lt;b&gt;.vt2 ' ||
  fail "a press during the run was not refused by notification"
"$launcher" --stop || fail "--stop did not reach the key's run"
wait_for 5 notified "中断しました | $work/waits&amp;&lt;b&gt;.vt2 ([12]行目)" || fail "the stop was not notified"
sleep 0.3
! received 'b/B' || fail "the run went on after --stop"
! grep -q '^key-press 1/' "$work/receiver.log" || fail "a bound key reached the window"
# Neither the question nor the end box of the editor's runs.
no_window '^Velmorin２$' || fail "a message box came up"

"$launcher" --unbind ctrl+alt+1 || fail "--unbind failed"
"$launcher" --bind ctrl+alt+2 "$work/types.vt2" || fail "--bind refused a second key"
# The program takes the keys again a moment after the settings file changed.
sleep 0.5
xdotool key ctrl+alt+1 ctrl+alt+2
wait_for 5 received 'c/C "c"' || fail "the key bound while the program runs did nothing"
wait_for 5 received '1/' || fail "the unbound key did not reach the window"
! received '2/' || fail "the key bound while the program runs reached the window"
[ "$(grep -c '^key-press a/A' "$work/receiver.log")" = 1 ] || fail "the unbound key still ran its file"
[ "$(grep -c 'nosuchkey' "$work/notifications.log")" = 1 ] ||
  fail "the key that could not be taken was said again at each change"
echo "PASS"
