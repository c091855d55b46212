#!/usr/bin/env bash
# The program's command line on a private Xvfb with openbox: `velmorin2 FILE` opens the file once
# the splash has gone, as Open does (a missing file gets Open's message), and `velmorin2 --run
# FILE` also starts its run with the start question.
#
#   gui_cli.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail() { echo "FAIL: $*" >&2; cat "$work/program.log" >&2 2>/dev/null || true; exit 1; }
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
echo PASS
