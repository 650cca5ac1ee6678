#!/bin/bash
# The merge of a poster's bands, once the array job that rendered them is
# through (sbatch --dependency=afterok:ARRAYJOB): streams DIR/band-*-of-N.png
# into POSTER_OUTPUT. The merge refuses bands of another poster, a missing
# band and a damaged one, and then writes nothing.
#SBATCH --job-name=poster-merge
set -euo pipefail
: "${POSTER_BANDS:?N}" "${POSTER_DIR:?the band folder}" "${POSTER_OUTPUT:?the poster file}"
shopt -s nullglob
exec "${VESSANTOR:-vessantor}" poster --merge --output "$POSTER_OUTPUT" "$POSTER_DIR"/band-*-of-"$POSTER_BANDS".png
