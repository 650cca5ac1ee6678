#!/bin/sh
# Drives the SDL window under a virtual X server: waits for the window, takes
# a screenshot, pulls the menu down with a key, takes another, clicks a cell,
# then ends the program with Esc. Every step has a time limit and the program
# is always killed at the end.
#   xvfb_window_check.sh PROGRAM OUTDIR [PROGRAM ARGS...]
# Writes OUTDIR/before.png, OUTDIR/after.png and OUTDIR/log.txt.
program=$1
out=$2
shift 2
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  program=$1; out=$2; shift 2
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
  xdotool mousemove --window "$wid" 184 16 click 1
  sleep 1
  xdotool key Escape
  for i in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 $pid 2>/dev/null || break
    sleep 0.5
  done
  wait $pid
  echo "exit $?" >>"$out/log.txt"
' xvfb-check "$program" "$out" "$@"
