#!/usr/bin/env bash
# The task list panel offers no close box on a real X server: clicks all over the spot where a
# title bar's close box sits leave the program running, idle and in the middle of a run, and it
# still ends as it should, with status 0. Runs on a private Xvfb with openbox.
#
#   panel_close.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
start_x || fail "no X server"

main_title='^Velmorin２ - '
box_title='^Velmorin２$'

# Clicks over the right end of the task list panel's title bar (the panel is 530 pixels wide at
# the top left of the work area, under the menu bar), 6 pixels apart so that no two clicks make
# a double click.
click_where_the_close_box_was() {  # click_where_the_close_box_was WHEN
  local main info left top dx dy clicks=()
  # The window manager takes the main window over again once the splash has gone.
  wait_for 10 has_window "$main_title" || fail "no main window ($1)"
  main=$(window_with "$main_title") || true
  [ -n "$main" ] || fail "no main window ($1)"
  info=$(xwininfo -id "$main")
  left=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  top=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  for ((dy = 4; dy <= 64; dy += 6)); do
    for ((dx = 496; dx <= 550; dx += 6)); do
      clicks+=(mousemove $((left + dx)) $((top + dy)) click 1)
    done
  done
  xdotool "${clicks[@]}"
  sleep 0.5  # the panel's timer ticks every 100 ms
  kill -0 "$program_pid" 2>/dev/null || fail "clicks on the task list's title bar ended the program ($1)"
}

ends_with_status_0() {  # ends_with_status_0 WHEN
  local status=0
  wait_for 5 sh -c "! kill -0 $program_pid 2>/dev/null" || fail "the program did not end ($1)"
  wait "$program_pid" || status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($1)"
}

launch_program
click_where_the_close_box_was "idle"
xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
xdotool key alt+F4  # nothing changed: no question
ends_with_status_0 "closed when idle"

printf '%s\r\n' 'Wai：[ 60000 ] ミリ秒停止する' | iconv -f UTF-8 -t CP932 >"$work/wait.vt2"
launch_program --run wait.vt2
wait_for 10 has_window "$box_title" || fail "no start question"
keys_to "$box_title" shift+Tab space  # OK, the button before the default Cancel
wait_for 5 no_window "$box_title" || fail "the start question stayed"
click_where_the_close_box_was "during a run"
xdotool windowactivate --sync "$(window_with "$main_title")" >/dev/null 2>&1 || true
xdotool key alt+F4  # a run ends with the program, asking nothing
ends_with_status_0 "closed during a run"
echo PASS
