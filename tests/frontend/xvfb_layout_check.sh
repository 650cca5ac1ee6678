#!/bin/sh
# Full screen on and off, and the zoom box on a shrunk picture, in the
# program's SDL window under a virtual X server of 1600 x 1000 (the window
# 1280 x 800), with no window manager or with openbox. OUTDIR holds PIC.PCX
# (1280 x 1024, with PIC.VSR) and what the same keys leave headless:
# dump_menu.png (the main screen with Fractales pulled down), dump_work.png
# (then Work instead), dump_picture.png (the frame buffer with PIC.PCX
# loaded) and dump_zoom.png (the frame buffer with the zoom box on it made
# smaller by 70 PgUp). Every step waits, with a deadline, until the whole
# window is that dump scaled as the window lays it out (the text screen
# twice its size but for one cell, the mouse pointer, which the dump does
# not show; the picture shrunk to 1000 x 800 from x = 140):
#   menu, work   Fractales pulled down; Alt+Enter twice; Esc, W
#   picture      Work / Load PCX File of PIC.PCX; Alt+Enter four times
#   zoomed       S (its QUMVA001.PCX shows that the toggles were handled),
#                Z and 70 PgUp: no dot of the boxes before is left
# With openbox each change of full screen is waited for: the text screen
# and the picture laid out for the whole desktop, then as before. (Without
# a window manager the window never changes; SDL takes it as full screen.)
# Coming back from full screen SDL may put the host's pointer into the
# window; it is taken out of the window before the zoom box, which would
# follow it. The program is killed at the end.
#   xvfb_layout_check.sh PROGRAM OUTDIR none|openbox
# Writes the last screenshot of each step, program.txt and log.txt (which
# ends with "done" when every step was seen) into OUTDIR.
program=$1
out=$2
manager=$3
here=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  program=$1; out=$2; manager=$3; here=$4
  cd "$out" || exit 1
  log() { echo "$*" >>log.txt; }
  deadline() { echo $(( $(date +%s) + $1 )); }
  if [ "$manager" = openbox ]; then
    openbox >openbox.txt 2>&1 &
    wm=$!
    end=$(deadline 60)
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
      [ "$(date +%s)" -lt "$end" ] || { log "openbox did not start"; kill $wm; exit 1; }
      sleep 0.05
    done
  fi
  # The pointer away from the window, so that only the test moves the mouse.
  xdotool mousemove 1599 999
  "$program" >program.txt 2>&1 &
  pid=$!
  trap "kill $pid ${wm:-} 2>/dev/null" EXIT
  # shoot NAME CHECK...: screenshots into NAME.png until window_pixels.py
  # CHECK holds for it.
  shoot() {
    name=$1
    shift
    end=$(deadline 90)
    while :; do
      if timeout 10 import -window "$wid" "$name.png" 2>/dev/null &&
         /usr/bin/python3 "$here/window_pixels.py" "$1" "$name.png" "$2" $3 >"$name.txt" 2>&1; then
        return 0
      fi
      if [ "$(date +%s)" -ge "$end" ]; then log "$name: $(cat "$name.txt")"; exit 1; fi
      sleep 0.05
    done
  }
  keys() { xdotool key --delay 20 "$@"; }

  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "^Vessantor" | head -n 1)
  [ -n "$wid" ] || { log "no window"; exit 1; }
  shoot start shows "1240 4 170 170 170"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

  # Full screen and back with Fractales pulled down; Work pulled down next
  # shows that the toggles were handled.
  keys f
  shoot menu scaled dump_menu.png "0 0 1280 800 16 32"
  keys alt+Return
  [ "$manager" = none ] || shoot menu_full scaled dump_menu.png "160 100 1280 800 16 32"
  keys alt+Return
  [ "$manager" = none ] || shoot menu_back scaled dump_menu.png "0 0 1280 800 16 32"
  keys Escape w
  shoot work scaled dump_work.png "0 0 1280 800 16 32"

  keys l Return
  shoot picture scaled dump_picture.png "140 0 1000 800"
  for round in 1 2; do
    keys alt+Return
    [ "$manager" = none ] || shoot picture_full scaled dump_picture.png "175 0 1250 1000"
    keys alt+Return
    [ "$manager" = none ] || shoot picture_back scaled dump_picture.png "140 0 1000 800"
  done
  keys s
  end=$(deadline 60)
  until [ -s QUMVA001.PCX ]; do
    [ "$(date +%s)" -lt "$end" ] || { log "S saved nothing"; exit 1; }
    sleep 0.05
  done
  timeout 10 xdotool mousemove --sync 1599 999
  keys z
  i=0; while [ $i -lt 70 ]; do keys Prior; i=$((i + 1)); done
  shoot zoomed scaled dump_zoom.png "140 0 1000 800"
  log done
' xvfb-layout "$program" "$out" "$manager" "$here"
