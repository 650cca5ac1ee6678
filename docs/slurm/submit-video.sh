#!/bin/bash
# Submits a video to Slurm: an array job of T tasks, one range of frames
# each, and a merge job that runs once all of them succeeded.
#   submit-video.sh START.VSR "MOTION" N WxH T OUTPUT ["VIDEO OPTIONS"] [-- SBATCH OPTION...]
# MOTION is one of vessantor video's --zoom-to END.VSR, --morph-to END.VSR,
# --turn X,Y or --smooth-zoom-to END.VSR (file names as the nodes see them);
# VIDEO OPTIONS are further options for every task (--codec, --fps,
# --supersample). Options after "--" go to both sbatch calls (--partition,
# --time, --cpus-per-task...). The segments go to OUTPUT.segments/ beside the
# output. Prints the two job ids: the array job's and the merge's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 6 ] || { echo "usage: $0 START.VSR \"MOTION\" N WxH T OUTPUT [\"VIDEO OPTIONS\"] [-- SBATCH OPTION...]" >&2; exit 2; }
start=$(realpath "$1") motion=$2 pictures=$3 size=$4 tasks=$5 output=$(realpath -m "$6")
shift 6
options=""
if [ $# -gt 0 ] && [ "$1" != -- ]; then options=$1; shift; fi
[ $# -gt 0 ] && [ "$1" = -- ] && shift
dir="$output.segments"
mkdir -p "$dir"
export VIDEO_START="$start" VIDEO_MOTION="$motion" VIDEO_PICTURES="$pictures" VIDEO_SIZE="$size" \
    VIDEO_TASKS="$tasks" VIDEO_OPTIONS="$options" VIDEO_DIR="$dir" VIDEO_OUTPUT="$output"
array=$(sbatch --parsable --export=ALL --array="1-$tasks" --chdir="$dir" --output="$dir/frames-%a.log" "$@" \
    "$here/video-frames.sbatch")
array=${array%%;*}
merge=$(sbatch --parsable --export=ALL --dependency="afterok:$array" --chdir="$dir" --output="$dir/merge.log" "$@" \
    "$here/video-merge.sbatch")
echo "$array ${merge%%;*}"
