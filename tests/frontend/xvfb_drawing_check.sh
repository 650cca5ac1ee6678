#!/bin/sh
# Draws through the menu and the dialog in the program's SDL window under a
# virtual X server, as a user would, and keeps screenshots of the way:
#   partial.png  a slow drawing (MANDELFUNCTION at 1280 x 1024, limit 65000,
#                on every core; shrunk to the 1280 x 800 window) caught early:
#                its first row shown, its last row still black; Esc stops it,
#                or the M that follows would go to the drawing
#   picture.png  a quick drawing at 320 x 200 (limit 50, Normal style),
#                whole, after S saved it as QUMVA001.PCX / .VSR in OUTDIR
#   zoomed.png   the zoom box taken down to its smallest size with PgUp and
#                moved with the mouse to picture pixel (100, 60)
#   end.png      back at the menu, the End menu pulled down by a click on
#                column 69 (beyond the 320 pixels of the picture's range)
# then End of Program. Every wait polls screenshots of the window until it
# shows what the step needs, with a deadline, so a slow machine only takes
# longer. The program is killed at the end if it is still there.
#   xvfb_drawing_check.sh PROGRAM OUTDIR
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
  # shoot NAME CONDITIONS: screenshots into NAME.png until it shows them.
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
  # pixel (4x + 2, 4y + 2); text cells are 16 x 32 window pixels.
  at() { echo "$(( 4 * $1 + 2 )) $(( 4 * $2 + 2 ))"; }
  bar="1240 4 170 170 170"
  keys() { xdotool key --delay 20 "$@"; }
  # The form of MANDELFUNCTION: the iteration limit, then its other eleven
  # numbers, the style N, not inverted, not saved, and draw now.
  draw() {
    keys f d Delete
    xdotool type --delay 20 "$1"
    for field in 1 2 3 4 5 6 7 8 9 10 11 12; do keys Return; done
    keys Delete N Return Return Return Return
  }

  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Vessantor" | head -n 1)
  [ -n "$wid" ] || { log "no window"; exit 1; }
  shoot menu "$bar"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

  # MANDELFUNCTION (row 3, column 1 of the list) at 1280 x 1024: the
  # picture shrunk to 1000 x 800 from x = 140; its row 1022, the last it
  # draws, at the window bottom.
  keys f c Down Down Down Right Return r 1
  draw 65000
  shoot partial "141 1 lit,141 798 black"
  keys Escape
  keys m
  shoot menu "$bar"
  keys r 2

  # Whole: the last row drawn, the inside of the set black (the menu screen
  # and the dialog have no black there).
  draw 50
  shoot drawn "$(at 0 0) lit,$(at 0 198) lit,$(at 0 100) black"
  keys s
  end=$(deadline 60)
  until [ -s QUMVA001.PCX ] && [ -s QUMVA001.VSR ]; do
    [ "$(date +%s)" -lt "$end" ] || { log "S saved nothing"; exit 1; }
    sleep 0.05
  done
  timeout 10 import -window "$wid" picture.png

  keys z
  i=0; while [ $i -lt 70 ]; do keys Prior; i=$((i + 1)); done
  # The smallest box, (5, 5) to (66, 8): dotted from x = 6 on its top and
  # bottom edges, at y = 6 on its sides.
  shoot small "$(at 6 8) 255 255 255,$(at 66 6) 255 255 255"
  timeout 10 xdotool mousemove --sync --window "$wid" $(at 100 60)
  shoot zoomed "$(at 101 60) 255 255 255,$(at 103 60) 255 255 255,$(at 101 63) 255 255 255,$(at 161 61) 255 255 255"
  keys Return
  shoot menu "$bar"

  timeout 10 xdotool mousemove --sync --window "$wid" 1096 16
  xdotool click 1
  shoot end "1210 80 170 0 0"
  keys Down Return
  end=$(deadline 60)
  while kill -0 $pid 2>/dev/null; do
    [ "$(date +%s)" -lt "$end" ] || { log "the program did not end"; exit 1; }
    sleep 0.05
  done
  wait $pid
  log "exit $?"
' xvfb-drawing "$program" "$out" "$here"
