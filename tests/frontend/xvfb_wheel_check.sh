#!/bin/sh
# Explores in the program's SDL window under a virtual X server as a user
# would: a quick drawing at 320 x 200 (limit 50, Normal style) saved with S
# as QUMVA001, then a wheel notch up (button 4) at picture pixel (100, 50)
# and one down (button 5) at (250, 160), each step saved with S as the next
# QUMVA pair once its drawing is done (an S during the drawing is the
# drawing's); wheel.png is the window after the first step, once it shows
# what S saved. Then M and End
# of Program. Every wait has a deadline, so a slow machine only takes longer.
#   xvfb_wheel_check.sh PROGRAM OUTDIR
# Runs the program in OUTDIR; writes program.txt and log.txt there (log.txt
# ends with "exit N", the program's status).
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  program=$1; out=$2; here=$3
  cd "$out" || exit 1
  "$program" >program.txt 2>&1 &
  pid=$!
  trap "kill $pid 2>/dev/null" EXIT
  log() { echo "$*" >>log.txt; }
  deadline() { echo $(( $(date +%s) + $1 )); }
  shoot() {
    end=$(deadline 60)
    while :; do
      if timeout 10 import -window "$wid" "$1.png" 2>/dev/null &&
         /usr/bin/python3 "$here/window_pixels.py" shows "$1.png" "$2" 2>/dev/null; then
        return 0
      fi
      if [ "$(date +%s)" -ge "$end" ]; then log "$1: the window did not show $2 in time"; exit 1; fi
      sleep 0.05
    done
  }
  # A 320 x 200 picture four times its size: picture pixel (x, y) is window
  # pixel (4x + 2, 4y + 2).
  at() { echo "$(( 4 * $1 + 2 )) $(( 4 * $2 + 2 ))"; }
  bar="1240 4 170 170 170"
  keys() { xdotool key --delay 20 "$@"; }
  # S until the pair NAME is there.
  save() {
    end=$(deadline 60)
    until [ -s "$1.PCX" ] && [ -s "$1.VSR" ]; do
      [ "$(date +%s)" -lt "$end" ] || { log "S saved no $1"; exit 1; }
      keys s
      tries=0
      while [ $tries -lt 40 ] && ! [ -s "$1.VSR" ]; do sleep 0.05; tries=$((tries + 1)); done
    done
  }
  # A notch at picture pixel (X, Y) with button B; waits until the window
  # shows another picture than before, so that the S after it cannot come
  # first.
  notch() {
    timeout 10 import -window "$wid" before.png
    timeout 10 xdotool mousemove --sync --window "$wid" $(at $1 $2)
    xdotool click $3
    end=$(deadline 60)
    until timeout 10 import -window "$wid" after.png &&
          /usr/bin/python3 "$here/window_pixels.py" differs after.png before.png; do
      [ "$(date +%s)" -lt "$end" ] || { log "the notch at $1 $2 changed nothing"; exit 1; }
      sleep 0.05
    done
  }

  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Vessantor" | head -n 1)
  [ -n "$wid" ] || { log "no window"; exit 1; }
  shoot menu "$bar"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

  keys f d Delete
  xdotool type --delay 20 50
  for field in 1 2 3 4 5 6 7 8 9 10 11 12; do keys Return; done
  keys Delete N Return Return Return Return
  shoot drawn "$(at 0 0) lit,$(at 0 198) lit,$(at 200 100) black"
  save QUMVA001
  notch 100 50 4
  save QUMVA002
  end=$(deadline 60)
  until timeout 10 import -window "$wid" wheel.png &&
        /usr/bin/python3 "$here/window_pixels.py" matches wheel.png QUMVA002.PCX 4 >/dev/null; do
    [ "$(date +%s)" -lt "$end" ] || { log "the window did not show QUMVA002.PCX"; exit 1; }
    sleep 0.05
  done
  notch 250 160 5
  save QUMVA003
  keys m
  shoot menu "$bar"
  keys e e
  end=$(deadline 60)
  while kill -0 $pid 2>/dev/null; do
    [ "$(date +%s)" -lt "$end" ] || { log "the program did not end"; exit 1; }
    sleep 0.05
  done
  wait $pid
  log "exit $?"
' xvfb-wheel "$program" "$out" "$here"
