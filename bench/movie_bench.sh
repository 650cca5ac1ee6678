#!/bin/sh
# Time to make a 50-picture morph movie of the default MANDELBROT view at
# 320 x 200 (movie size 10, iteration limit 50 to 100) through the Movie menu,
# on one thread and on all cores, in one run.
#   bench/movie_bench.sh [BUILD_DIR]
set -eu
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/vsr" new DEFAULT.VSR MANDELBROT >/dev/null
"$build/vessantor" DEFAULT >/dev/null
cat > keys.txt <<'KEYS'
m m Enter m Enter Enter Enter
Backspace Backspace "100" Enter Enter
wait 100000 x Esc
KEYS
seconds() { date +%s.%N; }
# run N: on N threads; run all: on every core (the default).
run() {
    threads=""
    [ "$1" = all ] || threads="--threads $1"
    start=$(seconds)
    # shellcheck disable=SC2086
    "$build/vessantor" $threads --keys keys.txt >/dev/null
    end=$(seconds)
    awk "BEGIN { printf \"%.3f\", $end - $start }"
}
one=$(run 1)
cp MOVIE.FLI ONE.FLI
all=$(run all)
cmp -s MOVIE.FLI ONE.FLI || { echo "the movie on all cores differs from the one on 1 thread" >&2; exit 1; }
echo "50-picture morph movie, 320 x 200: 1 thread ${one} s, all $(nproc) cores ${all} s, ratio $(awk "BEGIN { printf \"%.2f\", $one / $all }")x"
