#!/usr/bin/env bash
# The key bindings on a private headless sway: bound over sway's IPC, a key pressed on a virtual
# keyboard (wtype) runs the launcher with exactly the start command's words, however the task
# file is named; a binding taken away or left over from an earlier program is unbound; the
# include file keeps the bindings over `swaymsg reload`; withdrawing them empties it. The
# launcher is a stand-in that records its arguments. Touches no compositor but its own.
#
#   sway_bindings.sh TOOL
set -euo pipefail
tool=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
fail_logs="tool sway"
start_sway || fail "no sway"
export HOME=$work
unset XDG_CONFIG_HOME

# Sway runs the bindings' commands as its own user (nobody): what they reach is open to it.
pub=$work/pub
mkdir -p "$pub/my apps/bin" "$pub/runs"
chmod -R 777 "$pub"
launcher="$pub/my apps/bin/velmorin2"
cat >"$launcher" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$0" "\$@" >"$pub/runs/.run.\$\$" && mv "$pub/runs/.run.\$\$" "$pub/runs/run.\$\$"
SCRIPT
chmod 755 "$launcher"
nasty="$pub/it's a \"task\"; touch gotcha, [1] & more.vt2"
japanese="$pub/日本語　タスク (2).vt2"
touch "$nasty" "$japanese"

# The tool, reading commands from a pipe; `drive COMMAND...` sends one (fields joined by tabs)
# and prints what it answered.
start_tool() {
  rm -f "$work/tool.in"
  mkfifo "$work/tool.in"
  "$tool" sway "$launcher" <"$work/tool.in" >"$work/tool.log" 2>&1 &
  pids+=($!)
  exec 8>"$work/tool.in"
}
drive() {
  local before; before=$(grep -c '^done$' "$work/tool.log" || true)
  (IFS=$'\t'; echo "$*") >&8
  wait_for 15 sh -c "[ \$(grep -c '^done\$' '$work/tool.log') -gt $before ]" ||
    fail "the tool did not answer '$1'"
  awk -v n="$before" '/^done$/ { seen++; next } seen == n' "$work/tool.log"
}
runs() { ls "$pub/runs" | grep -c '^run\.' || true; }
runs_more_than() { [ "$(runs)" -gt "$1" ]; }
# Presses a key with wtype (ARGUMENTS as wtype takes them) and waits for one more run.
press_runs() {  # press_runs WTYPE_ARGUMENT...
  local before; before=$(runs)
  wtype "$@" || fail "wtype failed"
  wait_for 10 runs_more_than "$before" || fail "no run after wtype $*"
  [ "$(runs)" = $((before + 1)) ] || fail "more than one run after wtype $*"
  last_run=$(ls -t "$pub/runs"/run.* | head -1)
}
expect_run() {  # expect_run ARGUMENT...
  local expected; expected=$(printf '%s\n' "$@")
  [ "$(cat "$last_run")" = "$expected" ] ||
    { diff <(echo "$expected") "$last_run" >&2 || true; fail "the launcher got other arguments"; }
}
ctrl_alt_1=(-M ctrl -M alt -k 1 -m alt -m ctrl)
ctrl_alt_2=(-M ctrl -M alt -k 2 -m alt -m ctrl)
super_f8=(-M logo -k F8 -m logo)
include=$HOME/.config/velmorin2/sway-bindings

start_tool
answer=$(drive apply ctrl+alt+1 "$nasty" 2 super+F8 "$japanese" 1)
[ -z "$answer" ] || fail "applying the bindings said: $answer"
[ "$(grep -c '^bindsym --no-repeat ' "$include")" = 2 ] || fail "the include file: $(cat "$include")"

started=${EPOCHREALTIME/./}
press_runs "${ctrl_alt_1[@]}"
echo "sway: from wtype's start to the start command's run: $(( (${EPOCHREALTIME/./} - started) / 1000 )) ms (polled every 50 ms)"
expect_run "$launcher" --start "$nasty" --speed 2
[ ! -e "$work/gotcha" ] && [ ! -e "$pub/gotcha" ] || fail "a part of the file name ran as a command"
press_runs "${super_f8[@]}"
expect_run "$launcher" --start "$japanese"

# A binding taken away is unbound: its key runs nothing (the next key shows the press was seen).
answer=$(drive apply super+F8 "$japanese" 1)
[ -z "$answer" ] || fail "applying one binding said: $answer"
before=$(runs)
wtype "${ctrl_alt_1[@]}"
press_runs "${super_f8[@]}"
[ "$(runs)" = $((before + 1)) ] || fail "ctrl+alt+1 still ran after it was taken away"

# A new program knows from the include file what the one before bound, and unbinds it.
echo quit >&8
exec 8>&-
start_tool
answer=$(drive apply ctrl+alt+2 "$nasty" 1)
[ -z "$answer" ] || fail "applying in a new program said: $answer"
before=$(runs)
wtype "${super_f8[@]}"
press_runs "${ctrl_alt_2[@]}"
[ "$(runs)" = $((before + 1)) ] || fail "super+F8 of the program before was left bound"
expect_run "$launcher" --start "$nasty"

# A name sway would rewrite is refused, and the rest still bound.
answer=$(drive apply ctrl+alt+2 "$nasty" 1 super+F8 "$pub/\$mod.vt2" 1)
echo "$answer" | grep -q "^problem: $pub/\\\$mod.vt2: sway" || fail "a \$ in a name was not refused: $answer"
grep -qF '$mod' "$include" && fail "the refused name was written to the include file"

# The include line keeps the bindings over a reload, which forgets what came over IPC.
echo "include $include" >>"$work/sway/sway.conf"
swaymsg reload >/dev/null || fail "sway did not reload"
press_runs "${ctrl_alt_2[@]}"
expect_run "$launcher" --start "$nasty"

# Withdrawn: the include file binds nothing and the key runs nothing.
answer=$(drive withdraw)
[ -z "$answer" ] || fail "withdrawing said: $answer"
! grep -q '^bindsym' "$include" || fail "the include file still binds: $(cat "$include")"
before=$(runs)
wtype "${ctrl_alt_2[@]}"
sleep 1
[ "$(runs)" = "$before" ] || fail "ctrl+alt+2 ran after the bindings were withdrawn"
echo PASS
