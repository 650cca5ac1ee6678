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
run() {
    start=$(seconds)
    "$build/vessantor" --threads "$1" --keys keys.txt >/dev/null
    end=$(seconds)
    awk "BEGIN { printf \"%.3f\", $end - $start }"
}
one=$(run 1)
all=$(run 0)
test -s MOVIE.FLI
echo "50-picture morph movie, 320 x 200: 1 thread ${one} s, all $(nproc) cores ${all} s, ratio $(awk "BEGIN { printf \"%.2f\", $one / $all }")x"
