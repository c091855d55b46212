#!/usr/bin/env bash
# The program's command line on a private Xvfb with openbox: `velmorin2 FILE` opens the file once
# the splash has gone, as Open does (a missing file gets Open's message), and `velmorin2 --run
# FILE` also starts its run with the start question. A display nobody answers on is said so.
#
#   gui_cli.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
start_x || fail "no X server"

main_title='^Velmorin２ - '
box_title='^Velmorin２$'

end_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
}

printf '%s\r\n' 'Psh：文字列 [ "done" ] を、変数保管庫の [ 0 ] 段目に置く' |
  iconv -f UTF-8 -t CP932 >"$work/task.vt2"

# A relative name opens the file; the caption names it in full, and nothing asks anything.
launch_program task.vt2
wait_for 10 has_window "${main_title}${work}/task\\.vt2$" || fail "velmorin2 FILE did not open it"
sleep 0.5
no_window "$box_title" || fail "opening the file asked or said something"
end_program

# A missing file: Open's message, and the list stays untitled.
launch_program missing.vt2
wait_for 10 has_window "$box_title" || fail "no message for a missing file"
has_window "${main_title}無題\\.vt2$" || fail "the caption changed for a missing file"
end_program

# --run: the start question, then the run and its end message.
launch_program --run task.vt2
wait_for 10 has_window "$box_title" || fail "--run did not ask before running"
has_window "${main_title}${work}/task\\.vt2$" || fail "--run did not open the file first"
question=$(window_with "$box_title")
keys_to "$box_title" shift+Tab space  # OK, the button before the default Cancel
wait_for 10 another_window "$box_title" "$question" || fail "--run did not run to its end message"
end_program

# No display to reach: a Japanese message naming it and status 1, before the toolkit would abort
# with a core dump. A display number far above the private server's, checked to be unanswered.
nowhere=":$(( $(cat "$work/display") + 4000 ))"
! xdpyinfo -display "$nowhere" >/dev/null 2>&1 || fail "$nowhere answers; no unreachable display to try"
status=0
DISPLAY=$nowhere "$program" task.vt2 >"$work/nowhere.out" 2>"$work/nowhere.err" || status=$?
[ "$status" = 1 ] || fail "an unreachable display ended the program with $status: $(cat "$work/nowhere.err")"
grep -q "画面に接続できないため.*X11 のディスプレイ $nowhere に接続できません" "$work/nowhere.err" ||
  fail "no message naming the unreachable display: $(cat "$work/nowhere.err")"
! grep -qi 'qt\.qpa\|platform plugin' "$work/nowhere.err" || fail "the toolkit's own words came out"
# The display of -display counts over DISPLAY's, and in a Wayland session without a compositor
# the toolkit's fallback to X does.
for way in -display wayland; do
  if [ "$way" = -display ]; then
    (cd "$work" && DISPLAY=$nowhere exec "$program" -display "$DISPLAY" task.vt2) >"$work/program.log" 2>&1 &
  else
    (cd "$work" && XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=nothing-here exec "$program" task.vt2) \
      >"$work/program.log" 2>&1 &
  fi
  program_pid=$!
  pids+=($program_pid)
  wait_for 15 has_window "$main_title" || fail "the program did not start ($way)"
  sleep 0.3
  xdotool key Escape  # the splash
  wait_for 10 has_window "${main_title}${work}/task\\.vt2$" || fail "the file did not open ($way)"
  end_program
done
echo PASS
