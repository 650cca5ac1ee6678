#!/bin/sh
# Drives the SDL window under a virtual X server: waits for the window, takes
# a screenshot, pulls a menu down with F, takes another, clicks at window
# pixel (X, Y) and takes a third, then ends the program with Esc (pressed
# again while it still runs). Every step has a time limit and the program is
# always killed at the end.
#   xvfb_window_check.sh PROGRAM OUTDIR X Y [PROGRAM ARGS...]
# Writes OUTDIR/before.png, after.png, clicked.png, program.txt and log.txt.
program=$1
out=$2
clickx=$3
clicky=$4
shift 4
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  program=$1; out=$2; clickx=$3; clicky=$4; shift 4
  "$program" "$@" >"$out/program.txt" 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null" EXIT
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Vessantor" | head -n 1)
  if [ -z "$wid" ]; then echo "no window" >>"$out/log.txt"; exit 1; fi
  sleep 1
  timeout 10 import -window "$wid" "$out/before.png" || exit 1
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool key f
  sleep 1
  timeout 10 import -window "$wid" "$out/after.png" || exit 1
  xdotool mousemove --window "$wid" "$clickx" "$clicky"
  sleep 0.5
  xdotool click 1
  sleep 2
  timeout 10 import -window "$wid" "$out/clicked.png" || exit 1
  for i in 1 2 3 4 5 6; do
    kill -0 $pid 2>/dev/null || break
    xdotool key Escape
    sleep 1
  done
  wait $pid
  echo "exit $?" >>"$out/log.txt"
' xvfb-check "$program" "$out" "$clickx" "$clicky" "$@"
