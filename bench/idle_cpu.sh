#!/bin/sh
# What the program costs while it waits for the user: starts it in its SDL
# window on a virtual X server, brings it into each waiting state with keys
# and reads the CPU time it uses (user + system, from /proc/PID/stat) over
# a span of seconds. Nobody touches the program while it is measured. The
# waits: the menu bar, a pulled-down menu, the Informations screen, the
# list of fractal types, a field of the Draw Fractal dialog, the picture
# mode after a 320 x 200 drawing (cycling off), the zoom box on it; and for
# comparison colour cycling itself, which works (255 colours and a pause of
# 50 ms a pass) rather than waits.
#   bench/idle_cpu.sh [PROGRAM] [SECONDS]
# PROGRAM defaults to build/vessantor, SECONDS to 10. Prints the load
# average the machine had at the start, then one line per state: the clock
# ticks used and the share of one core.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/vessantor}
seconds=${2:-10}
[ -x "$program" ] || { echo "idle_cpu: $program is not built" >&2; exit 2; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
for tool in xvfb-run xdotool timeout; do
  command -v $tool >/dev/null 2>&1 || { echo "idle_cpu: $tool is not installed" >&2; exit 2; }
done
echo "load average at the start: $(cut -d " " -f 1-3 /proc/loadavg)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  program=$1; seconds=$2; scratch=$3
  cd "$scratch"
  "$program" >program.txt 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null" EXIT
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vessantor" | head -n 1)
  [ -n "$wid" ] || { echo "idle_cpu: no window" >&2; exit 1; }
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  ticks_per_second=$(getconf CLK_TCK)
  # utime and stime are fields 14 and 15; the name in field 2 has no blanks.
  cpu_ticks() { awk "{ print \$14 + \$15 }" /proc/$pid/stat; }
  measure() {
    sleep 1  # the keys of the state take effect
    before=$(cpu_ticks)
    sleep "$seconds"
    after=$(cpu_ticks)
    used=$((after - before))
    awk -v state="$1" -v used=$used -v s="$seconds" -v hz=$ticks_per_second \
      "BEGIN { printf \"%-28s %5d ticks in %d s  %6.2f %% of a core\n\", state, used, s, 100 * used / (hz * s) }"
  }
  measure "menu bar"
  xdotool key f
  measure "pulled-down menu"
  xdotool key Escape d i
  measure "Informations (key or click)"
  xdotool key Escape f c
  measure "fractal type list"
  xdotool key Escape f d
  measure "dialog field"
  # The rest of the form as it stands, then the drawing (320 x 200, Fast).
  for field in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do xdotool key Return; done
  measure "picture mode, cycling off"
  xdotool key space
  measure "picture mode, cycling on"
  xdotool key space z
  measure "zoom box"
  xdotool key Escape Escape
  timeout 10 sh -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done" || true
' idle-cpu "$program" "$seconds" "$scratch"
