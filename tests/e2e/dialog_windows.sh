#!/usr/bin/env bash
# A command dialog and a message box under a real window manager: it belongs to the main window and offers a close
# box only, so it cannot be minimised on its own and take the program out of reach; minimising
# the main window takes the dialog along and bringing it back brings the dialog too.
# Runs on a private Xvfb with openbox.
#
#   dialog_windows.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
start_x || fail "no X server"

main_title='^Velmorin２ - '
dialog_title='^変数を準備$'

launch_program
sleep 0.2
main=$(window_with "$main_title")
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key ctrl+t
sleep 0.2
xdotool key space  # the first toolbox button
wait_for 5 has_window "$dialog_title" || fail "the dialog did not open"
dialog=$(window_with "$dialog_title")
sleep 0.3

actions=$(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS)
case $actions in
  *_NET_WM_ACTION_CLOSE*) ;;
  *) fail "the dialog cannot be closed: $actions" ;;
esac
case $actions in
  *MINIMIZE* | *MAXIMIZE*) fail "the dialog offers more than a close box: $actions" ;;
esac
owner=$(xprop -id "$dialog" WM_TRANSIENT_FOR | awk '{print $NF}')
[ $((owner)) -eq $((main)) ] || fail "the dialog belongs to $owner, not to the main window $main"

# A message box of the program is held the same way: Ctrl in a field shows one.
xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
xdotool key ctrl
wait_for 5 has_window '^Velmorin２$' || fail "the clipboard message did not appear"
box=$(window_with '^Velmorin２$')
sleep 0.3
actions=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)
case $actions in
  *MINIMIZE* | *MAXIMIZE*) fail "the message box offers more than a close box: $actions" ;;
esac
keys_to '^Velmorin２$' Return
wait_for 5 no_window '^Velmorin２$' || fail "the message box did not close"

xdotool windowminimize --sync "$main"
wait_for 5 no_window "$dialog_title" || fail "the dialog stayed when the main window was minimised"
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
wait_for 5 has_window "$dialog_title" || fail "the dialog did not come back with the main window"

echo "PASS"
