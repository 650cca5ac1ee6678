#!/bin/bash
# One range of a video's frames for each task of a Slurm array job: task K of
# T renders frames A:B, the K-th of T nearly equal ranges of the N frames,
# into the lossless segment DIR/frames-A-B.mkv. submit-video.sh sets it all
# up; by hand:
#   sbatch --array=1-T --export=ALL,VIDEO_START=...,VIDEO_MOTION="--smooth-zoom-to END.VSR",\
#          VIDEO_PICTURES=N,VIDEO_SIZE=WxH,VIDEO_TASKS=T,VIDEO_DIR=... video-frames.sbatch
# VIDEO_OPTIONS (more options of vessantor video, the same for every task:
# --codec, --fps, --supersample) and VESSANTOR (the program, default
# vessantor from PATH) are optional. A task stopped (Slurm's SIGINT before the
# time limit) writes nothing; run it again.
#SBATCH --job-name=video-frames
#SBATCH --signal=B:INT@120
set -euo pipefail
: "${VIDEO_START:?the first parameter file}" "${VIDEO_MOTION:?--zoom-to, --morph-to, --turn or --smooth-zoom-to}"
: "${VIDEO_PICTURES:?N}" "${VIDEO_SIZE:?WxH}" "${VIDEO_TASKS:?T}" "${VIDEO_DIR:?the segment folder}"
task=${SLURM_ARRAY_TASK_ID:?run this as an array job: sbatch --array=1-T}
per=$(((VIDEO_PICTURES + VIDEO_TASKS - 1) / VIDEO_TASKS))
first=$(((task - 1) * per + 1))
last=$((task * per < VIDEO_PICTURES ? task * per : VIDEO_PICTURES))
[ "$first" -le "$last" ] || exit 0  # more tasks than ranges: nothing left for this one
threads=()
[ -n "${SLURM_CPUS_PER_TASK:-}" ] && threads=(--threads "$SLURM_CPUS_PER_TASK")
# shellcheck disable=SC2086 # the motion and the options are words to split
exec "${VESSANTOR:-vessantor}" video "$VIDEO_START" $VIDEO_MOTION --pictures "$VIDEO_PICTURES" \
    --size "$VIDEO_SIZE" ${VIDEO_OPTIONS:-} --frames "$first:$last" "${threads[@]}" \
    --output "$VIDEO_DIR/frames-$first-$last.mkv"
