#!/bin/bash
# The encode of a video from its segments, once the array job that rendered
# them is through (sbatch --dependency=afterok:ARRAYJOB): DIR/frames-*.mkv
# into VIDEO_OUTPUT. The merge refuses segments of another video and a frame
# missing or given twice, and then writes nothing.
#SBATCH --job-name=video-merge
set -euo pipefail
: "${VIDEO_DIR:?the segment folder}" "${VIDEO_OUTPUT:?the video file}"
shopt -s nullglob
exec "${VESSANTOR:-vessantor}" video --merge --output "$VIDEO_OUTPUT" "$VIDEO_DIR"/frames-*.mkv
