#!/bin/bash
# A smooth zoom video end to end, against XaoS plus the ffmpeg program, in one
# run: 240 frames at 1920 x 1080 from the default MANDELBROT view to the
# seahorse view of bench/peers.py at 2000 iterations, into H.264 in MP4 at 24
# frames a second.
#   - ours on all cores, and on one (--threads 1, pinned to one core);
#   - XaoS -render of the same zoom as an .xaf animation (morphview over ten
#     seconds at -renderframerate 24, -alwaysrecalc, on all cores), then the
#     ffmpeg program encoding its PNG frames with the same codec, preset and
#     pixel format.
# Then the Movie menu's 50-picture morph (bench/movie_bench.sh).
#   bench/video_bench.sh [BUILD_DIR] [--no-one-core]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
one_core=1
[ "${2:-}" = --no-one-core ] && one_core=0
command -v xaos >/dev/null || { echo "xaos is not installed (make bench-video installs it)" >&2; exit 1; }
work=$(mktemp -d /tmp/vessantor-video-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The seahorse view of bench/peers.py.
xmin=-0.7436530295371510 xmax=-0.7436347445371510 ymin=0.1318185902053300 ymax=0.1318332182053300
frames=240 fps=24 size=1920x1080 iterations=2000
"$build/vsr" new START.VSR MANDELBROT "maxIteration=$iterations" >/dev/null
"$build/vsr" new SEAHORSE.VSR MANDELBROT "maxIteration=$iterations" "xmin=$xmin" "xmax=$xmax" \
    "ymin=$ymin" "ymax=$ymax" >/dev/null

seconds() { date +%s.%N; }
elapsed() { awk "BEGIN { printf \"%.1f\", $2 - $1 }"; }
cores=$(nproc)

start=$(seconds)
"$build/vessantor" video START.VSR --smooth-zoom-to SEAHORSE.VSR --pictures $frames --size $size --fps $fps \
    --codec h264 --output ours.mp4 2>/dev/null
ours_all=$(elapsed "$start" "$(seconds)")

ours_one=-
if [ $one_core = 1 ]; then
    start=$(seconds)
    taskset -c 0 "$build/vessantor" video START.VSR --smooth-zoom-to SEAHORSE.VSR --pictures $frames --size $size \
        --fps $fps --codec h264 --threads 1 --output ours-one.mp4 2>/dev/null
    ours_one=$(elapsed "$start" "$(seconds)")
fi

# XaoS takes centres and sizes; the morph lasts frames / fps seconds.
read -r cx cy w h < <(awk "BEGIN { printf \"%.17g %.17g %.17g %.17g\\n\", ($xmin + $xmax) / 2, ($ymin + $ymax) / 2, \
    $xmax - $xmin, $ymax - $ymin }")
cat > zoom.xaf <<XAF
(initstate)
(formula 'mandel)
(maxiter $iterations)
(view -0.5 0 3 3)
(morphview $cx $cy $w $h)
(usleep $((frames * 1000000 / fps)))
XAF
mkdir xaos
start=$(seconds)
QT_QPA_PLATFORM=offscreen xaos -render zoom.xaf -size $size -renderframerate $fps -alwaysrecalc \
    -threads "$cores" -basename xaos/frame >/dev/null 2>&1
xaos_done=$(seconds)
ffmpeg -v error -framerate $fps -pattern_type glob -i 'xaos/frame*.png' -c:v libx264 -preset medium \
    -pix_fmt yuv420p xaos.mp4
ffmpeg_done=$(seconds)
xaos_render=$(elapsed "$start" "$xaos_done")
xaos_encode=$(elapsed "$xaos_done" "$ffmpeg_done")
xaos_total=$(elapsed "$start" "$ffmpeg_done")

count() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
echo "smooth zoom, $frames frames at $size, maxIteration $iterations, to H.264/MP4 at $fps fps ($cores cores):"
printf '  %-38s %8s s   (%s frames)\n' "vessantor video, all cores" "$ours_all" "$(count ours.mp4)"
[ $one_core = 1 ] && printf '  %-38s %8s s   (%s frames)\n' "vessantor video, 1 core" "$ours_one" "$(count ours-one.mp4)"
printf '  %-38s %8s s   (%s PNG frames %s s + ffmpeg %s s; %s frames)\n' "XaoS -render + ffmpeg, all cores" \
    "$xaos_total" "$(ls xaos | wc -l)" "$xaos_render" "$xaos_encode" "$(count xaos.mp4)"
echo "  XaoS + ffmpeg against ours on all cores: $(awk "BEGIN { printf \"%.2f\", $xaos_total / $ours_all }")x"
[ $one_core = 1 ] && echo "  ours, all cores against 1 core: $(awk "BEGIN { printf \"%.2f\", $ours_one / $ours_all }")x"
echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cd / && "$here/movie_bench.sh" "$build"
