#!/bin/bash
# One band of a poster for each task of a Slurm array job: task K of N
# renders band K/N into DIR/band-K-of-N.png. submit-poster.sh sets it all up;
# by hand:
#   sbatch --array=1-N --export=ALL,POSTER_RECORD=...,POSTER_SIZE=WxH,\
#          POSTER_BANDS=N,POSTER_DIR=... poster-band.sbatch
# POSTER_K (the supersampling, default 1) and VESSANTOR (the program,
# default vessantor from PATH) are optional. Slurm's SIGINT two minutes
# before the time limit stops the band with its rows kept; the same task run
# again (scontrol requeue, or a new submission) continues it.
#SBATCH --job-name=poster-band
#SBATCH --signal=B:INT@120
set -euo pipefail
: "${POSTER_RECORD:?the parameter file}" "${POSTER_SIZE:?WxH}" "${POSTER_BANDS:?N}" "${POSTER_DIR:?the band folder}"
band=${SLURM_ARRAY_TASK_ID:?run this as an array job: sbatch --array=1-N}
threads=()
[ -n "${SLURM_CPUS_PER_TASK:-}" ] && threads=(--threads "$SLURM_CPUS_PER_TASK")
exec "${VESSANTOR:-vessantor}" poster "$POSTER_RECORD" --size "$POSTER_SIZE" --supersample "${POSTER_K:-1}" \
    --band "$band/$POSTER_BANDS" "${threads[@]}" --output "$POSTER_DIR/band-$band-of-$POSTER_BANDS.png"
