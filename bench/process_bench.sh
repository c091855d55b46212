#!/usr/bin/env bash
# Whole-process figures, as a user meets them: exec to the main window shown and the memory
# resident once it has settled, both beside two bare Qt Widgets main windows started alternately
# on the same display (a plain one, and one that draws the program's first screen's Japanese
# text: see bare_window.cpp); the time from closing the main window to the process being gone; and what
# `velmorin2 --stop` and its kin cost with no run and with one run listening.
#
#   process_bench.sh x11|wayland BUILD_DIR   start, memory and quit on the display in the
#                                            environment (X11 with a window manager, or sway)
#   process_bench.sh instructions BUILD_DIR  the instructions a start executes, both counted by
#                                            callgrind on the X display in the environment
#   process_bench.sh control BUILD_DIR       --stop, --pause and --resume (needs an X display
#                                            for the runner's desktop)
#
# Figures are printed, never judged. Everything the programs keep, and the run registry they
# listen on, stays in a temporary folder of this script's own.
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
launcher=$build/src/app/velmorin2
runner=$build/src/app/velmorin2-run
bare=$build/bench/velmorin_bare_window
# The main windows' titles, which tell that each has shown.
program_title="Velmorin２ - 無題.vt2" bare_title="bare window" japanese_title="bare window 日本語"
starts=${STARTS:-7}

tmp=$(mktemp -d)
cleanup() {
  if [ -n "${child:-}" ]; then kill "$child" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
  XDG_CACHE_HOME=$tmp/home/.cache
mkdir -p "$HOME"

# Times are read as ${EPOCHREALTIME/./}: microseconds, without starting a process or a subshell.

median() {  # median NUMBER...
  printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {
    print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# The X11 windows whose title is exactly TITLE (xdotool takes a regular expression).
x11_windows() {  # x11_windows TITLE
  xdotool search --onlyvisible --name "^$(sed 's/[.[\*^$]/\\&/g' <<<"$1")\$" 2>/dev/null
}

# Whether a window with exactly this title is on the screen.
shown() {
  if [ "$mode" != wayland ]; then
    x11_windows "$1" >/dev/null
  else
    swaymsg -t get_tree | grep -Fq "\"name\": \"$1\""
  fi
}

# Asks for the window to be closed the way a user would: Alt+F4 to the window manager on X11,
# the compositor's close (what its kill binding does) on sway. The window gets the focus first,
# outside the time measured.
prepare_close() {
  if [ "$mode" != wayland ]; then
    xdotool windowactivate --sync "$(x11_windows "$1" | head -1)" >/dev/null 2>&1 || true
  else
    swaymsg "[title=\"$1\"] focus" >/dev/null
  fi
}
request_close() {
  if [ "$mode" != wayland ]; then xdotool key alt+F4; else swaymsg "[title=\"$1\"] kill" >/dev/null; fi
}

# A zombie has released everything; only its parent (this script) has not collected it yet. Read
# by the shell itself, so polling every 2 ms starts no process.
gone() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}

# Polls COMMAND every POLL seconds until it holds. Fails, saying WHAT did not happen and showing
# LOG, when LIMIT seconds pass or the process started last ends first.
await() {  # await LIMIT POLL WHAT LOG COMMAND...
  local deadline=$((SECONDS + $1)) poll=$2 what=$3 log=$4
  shift 4
  until "$@"; do
    if [ $SECONDS -ge $deadline ] || gone "$child"; then
      echo "  $what; the output:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep "$poll"
  done
}

# One start of COMMAND, whose main window is TITLE, as a line of $tmp/figures: KIND, then the
# start (ms), the resident memory, the anonymous memory and the font files' pages (KiB) and the
# quit (ms). HOLD is how long the window stays up before it is closed (the program's splash
# closes by itself after three seconds; the program is idle once it has gone).
measure() {  # measure KIND TITLE HOLD COMMAND...
  local kind=$1 title=$2 hold=$3 t0 t1 deadline start_ms rss_kb anon_kb fonts_kb
  shift 3
  t0=${EPOCHREALTIME/./}
  "$@" >>"$tmp/programs.log" 2>&1 &
  child=$!
  await 20 0.005 "\"$title\" did not appear" "$tmp/programs.log" shown "$title"
  t1=${EPOCHREALTIME/./}
  start_ms=$(((t1 - t0) / 1000))
  sleep 1
  rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$child/status")
  # What only this process holds (heap, stacks, written pages), and the font files' pages, which
  # the page cache shares with every process drawing the same faces.
  anon_kb=$(awk '/^Anonymous:/ {print $2}' "/proc/$child/smaps_rollup")
  fonts_kb=$(awk '/^[0-9a-f]+-[0-9a-f]+ / {font = $6 ~ /^\/usr\/share\/fonts\//}
    font && /^Rss:/ {sum += $2} END {print sum + 0}' "/proc/$child/smaps")
  sleep "$hold"
  prepare_close "$title"
  t0=${EPOCHREALTIME/./}
  request_close "$title"
  deadline=$((SECONDS + 10))
  until gone "$child"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "  \"$title\" was closed but its process is still there after 10 s" >&2
      kill "$child"
      break
    fi
    sleep 0.002
  done
  t1=${EPOCHREALTIME/./}
  wait "$child" 2>/dev/null || true
  child=
  echo "$kind $start_ms $rss_kb $anon_kb $fonts_kb $(((t1 - t0) / 1000))" >>"$tmp/figures"
}

startup() {
  # One start of each first, uncounted: the libraries come into the page cache.
  measure warmup "$bare_title" 0 "$bare"
  measure warmup "$japanese_title" 0 "$bare" --japanese
  measure warmup "$program_title" 2.3 "$launcher"
  for ((i = 0; i < starts; i++)); do
    measure program "$program_title" 2.3 "$launcher"
    measure bare "$bare_title" 0 "$bare"
    measure japanese "$japanese_title" 0 "$bare" --japanese
  done
  echo "  starts, alternately, $starts each (ms): program $(column program 2); bare window" \
    "$(column bare 2); Japanese bare window $(column japanese 2)"
  against bare "bare window"
  against japanese "Japanese bare window"
}

# The medians of the program's figures against those of the window KIND, called NAME.
against() {  # against KIND NAME
  awk -v p="$(medians program)" -v b="$(medians "$1")" -v name="$2" 'BEGIN {
    split(p, pm, " "); split(b, bm, " ")
    printf "  against the %s (medians):\n", name
    printf "    start to main window shown: program %d ms, %s %d ms: %.2f x\n",
      pm[1], name, bm[1], pm[1] / bm[1]
    printf "    resident memory 1 s after: program %.1f MiB, %s %.1f MiB: %+.1f MiB\n",
      pm[2] / 1024, name, bm[2] / 1024, (pm[2] - bm[2]) / 1024
    printf "      of which the process alone holds (anonymous): %.1f against %.1f MiB: %+.1f MiB\n",
      pm[3] / 1024, bm[3] / 1024, (pm[3] - bm[3]) / 1024
    printf "      of which font files (page cache, shared): %.1f against %.1f MiB\n",
      pm[4] / 1024, bm[4] / 1024
    printf "    close of the main window to process gone: program %d ms, %s %d ms\n",
      pm[5], name, bm[5] }'
}

# Column N of the figures of KIND, on one line.
column() {  # column KIND N
  awk -v kind="$1" -v n="$2" '$1 == kind {out = out (out == "" ? "" : " ") $n}
    END {print out}' "$tmp/figures"
}
# The medians of the five figures of KIND, on one line.
medians() {  # medians KIND
  local n values=()
  for n in 2 3 4 5 6; do
    # shellcheck disable=SC2046  # the column's numbers, one argument each
    values+=("$(median $(column "$1" "$n"))")
  done
  echo "${values[*]}"
}

# Whether process PID has its socket, "<pid>-<random part>.sock", in the run registry.
listening() {  # listening PID
  local socket
  for socket in "$XDG_RUNTIME_DIR/velmorin2/$1"-*.sock; do
    [ -S "$socket" ] && return 0
  done
  return 1
}

# The runner on a task list that only waits, listening on the run registry.
start_waiting_run() {
  "$runner" --utf8 --desktop x11 "$tmp/wait.vt2" >>"$tmp/runner.log" 2>&1 &
  child=$!
  await 10 0.01 "the runner did not listen" "$tmp/runner.log" listening "$child"
}

hyperfine_median() {  # hyperfine_median LABEL COMMAND...: one command, its median and spread
  local label=$1
  shift
  hyperfine -N -i --warmup 3 --runs "${RUNS:-30}" --style none --export-csv "$tmp/h.csv" "$@" \
    >"$tmp/hyperfine.log" 2>&1 || { cat "$tmp/hyperfine.log" >&2; return 1; }
  awk -F, -v label="$label" 'NR == 2 {
    printf "  %s: median %.1f ms (mean %.1f ± %.1f, %.1f–%.1f ms)\n",
      label, $4 * 1000, $2 * 1000, $3 * 1000, $7 * 1000, $8 * 1000 }' "$tmp/h.csv"
}

control() {
  export XDG_RUNTIME_DIR=$tmp/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  printf 'Wai：[ 100000 ] ミリ秒停止する\r\n' >"$tmp/wait.vt2"
  hyperfine_median "velmorin2 --stop, no run" "$launcher --stop"
  start_waiting_run
  hyperfine_median "velmorin2 --pause, one run listening" "$launcher --pause"
  hyperfine_median "velmorin2 --resume, one run listening" "$launcher --resume"
  kill "$child"
  wait "$child" 2>/dev/null || true
  # A stop that reaches the run ends it: one run started for each.
  local times=() t0 t1
  for ((i = 0; i < ${RUNS:-15}; i++)); do
    start_waiting_run
    t0=${EPOCHREALTIME/./}
    "$launcher" --stop
    t1=${EPOCHREALTIME/./}
    times+=($((t1 - t0)))
    wait "$child" 2>/dev/null || true
    child=
  done
  awk -v m="$(median "${times[@]}")" -v n=${#times[@]} 'BEGIN {
    printf "  velmorin2 --stop, one run listening (stops it): median %.1f ms of %d\n", m / 1000, n }'
}

# The instructions one start executes, counted by callgrind over every thread from exec until
# a second after the main window is visible: the same on a busy machine as on a quiet one.
count_instructions() {  # count_instructions TITLE COMMAND...: sets instructions
  local title=$1 out=$tmp/callgrind.out
  shift
  rm -f "$out"*
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >>"$tmp/programs.log" 2>&1 &
  child=$!
  await 180 0.05 "\"$title\" did not appear under callgrind" "$tmp/programs.log" shown "$title"
  sleep 1
  callgrind_control --dump "$child" >/dev/null 2>&1
  await 60 0.05 "callgrind wrote no count" "$tmp/programs.log" test -s "$out.1"
  kill "$child"
  wait "$child" 2>/dev/null || true
  child=
  instructions=$(awk '/^summary:/ {print $2}' "$out.1")
}

instructions() {
  local p_count b_count j_count
  count_instructions "$bare_title" "$bare"
  b_count=$instructions
  count_instructions "$japanese_title" "$bare" --japanese
  j_count=$instructions
  # The program itself, not the launcher that starts it in its own place.
  count_instructions "$program_title" "$build/src/libexec/velmorin2/velmorin2"
  p_count=$instructions
  awk -v p="$p_count" -v b="$b_count" -v j="$j_count" 'BEGIN {
    printf "  instructions to the main window and a second after it: program %.1f M, bare window %.1f M: %.2f x; Japanese bare window %.1f M: %.2f x\n",
      p / 1e6, b / 1e6, p / b, j / 1e6, p / j }'
}

# The machine is shared: the figures mean little without the load they were taken at.
echo "  load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
case $mode in
  x11 | wayland) startup ;;
  instructions) instructions ;;
  control) control ;;
  *) echo "process_bench.sh: x11, wayland, instructions or control, not $mode" >&2; exit 2 ;;
esac
