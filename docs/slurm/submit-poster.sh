#!/bin/bash
# Submits a poster to Slurm: an array job of N tasks, one band each, and a
# merge job that runs once all of them succeeded.
#   submit-poster.sh RECORD.VSR WxH N OUTPUT.png [K] [-- SBATCH OPTION...]
# Options after "--" go to both sbatch calls (--partition, --time,
# --cpus-per-task...). The band files go to OUTPUT.bands/ beside the output.
# Prints the two job ids: the array job's and the merge's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 4 ] || { echo "usage: $0 RECORD.VSR WxH N OUTPUT.png [K] [-- SBATCH OPTION...]" >&2; exit 2; }
record=$(realpath "$1") size=$2 bands=$3 output=$(realpath -m "$4")
shift 4
k=1
if [ $# -gt 0 ] && [ "$1" != -- ]; then k=$1; shift; fi
[ $# -gt 0 ] && [ "$1" = -- ] && shift
dir="$output.bands"
mkdir -p "$dir"
export POSTER_RECORD="$record" POSTER_SIZE="$size" POSTER_BANDS="$bands" POSTER_K="$k" POSTER_DIR="$dir" \
    POSTER_OUTPUT="$output"
array=$(sbatch --parsable --export=ALL --array="1-$bands" --chdir="$dir" --output="$dir/band-%a.log" "$@" \
    "$here/poster-band.sbatch")
array=${array%%;*}
merge=$(sbatch --parsable --export=ALL --dependency="afterok:$array" --chdir="$dir" --output="$dir/merge.log" "$@" \
    "$here/poster-merge.sbatch")
echo "$array ${merge%%;*}"
