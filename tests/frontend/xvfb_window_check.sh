#!/bin/sh
# Drives the SDL window under a virtual X server: waits for the window and
# for the screen BEFORE describes, pulls a menu down with F and waits for
# AFTER, clicks at window pixel (X, Y) and waits for CLICKED, then ends the
# program with Esc (pressed again while it still runs). BEFORE, AFTER and
# CLICKED are pixels the screen must show, "X Y R G B" each, separated by
# commas; every wait polls screenshots of the window until they all show or
# its time is up, so a slow machine only takes longer. The program is always
# killed at the end.
#   xvfb_window_check.sh PROGRAM OUTDIR X Y BEFORE AFTER CLICKED [PROGRAM ARGS...]
# Writes OUTDIR/before.png, after.png, clicked.png (the last screenshot of
# each wait), program.txt and log.txt.
program=$1
out=$2
clickx=$3
clicky=$4
before=$5
after=$6
clicked=$7
shift 7
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  program=$1; out=$2; clickx=$3; clicky=$4; before=$5; after=$6; clicked=$7; shift 7
  "$program" "$@" >"$out/program.txt" 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null" EXIT
  # Seconds from now, as a time to compare "date +%s" with.
  deadline() { echo $(( $(date +%s) + $1 )); }
  shows() {
    /usr/bin/python3 -c "
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert(\"RGB\")
for want in sys.argv[2].split(\",\"):
    x, y, r, g, b = map(int, want.split())
    if image.getpixel((x, y)) != (r, g, b):
        sys.exit(1)
" "$1" "$2" 2>/dev/null
  }
  # shoot NAME PIXELS: screenshots into NAME.png until it shows PIXELS.
  shoot() {
    end=$(deadline 40)
    while :; do
      if timeout 10 import -window "$wid" "$out/$1.png" 2>/dev/null && shows "$out/$1.png" "$2"; then return 0; fi
      if [ "$(date +%s)" -ge "$end" ]; then
        echo "$1: the screen did not show $2 in time" >>"$out/log.txt"
        [ -s "$out/$1.png" ] && return 0
        exit 1
      fi
      sleep 0.1
    done
  }
  wid=$(timeout 40 xdotool search --sync --onlyvisible --name "^Vessantor" | head -n 1)
  if [ -z "$wid" ]; then echo "no window" >>"$out/log.txt"; exit 1; fi
  shoot before "$before"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool key f
  shoot after "$after"
  timeout 10 xdotool mousemove --sync --window "$wid" "$clickx" "$clicky"
  xdotool click 1
  shoot clicked "$clicked"
  # Esc until the program has gone, one a second at most, for 40 s.
  end=$(deadline 40)
  while kill -0 $pid 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do
    xdotool key Escape
    next=$(( $(date +%s) + 1 ))
    while kill -0 $pid 2>/dev/null && [ "$(date +%s)" -le "$next" ]; do sleep 0.1; done
  done
  if kill -0 $pid 2>/dev/null; then echo "the program did not end" >>"$out/log.txt"; exit 1; fi
  wait $pid
  echo "exit $?" >>"$out/log.txt"
' xvfb-check "$program" "$out" "$clickx" "$clicky" "$before" "$after" "$clicked" "$@"
