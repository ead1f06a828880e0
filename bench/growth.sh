#!/usr/bin/env bash
# How the cost grows with the size of the numbers: whole-process instruction
# counts (valgrind's callgrind) of lowterms, the GMP program and the I/O
# floor, on the consecutive Fibonacci pair within each size (the longest
# chain of Euclid steps for it), drawn with gnuplot.
#   bench/growth.sh [IMAGE]   (default build/bench/growth.png; the table goes
#                              to stdout; bench/growth.sh doc/growth.png
#                              updates the README's plot; CI runs
#                              bench/growth.sh build/bench/growth.png)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
image=${1:-build/bench/growth.png}
need valgrind valgrind
need gnuplot gnuplot-nox
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
bin=$PWD/build/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "| digits | lowterms | GMP | floor |"
echo "|---|---|---|---|"
for digits in 16 32 64 100 150 200 250 300 400 508 600 700 800 900 1016; do
  mkdir -p "$work/$digits"
  "$bin/bench/make_inputs" fibonacci "$digits" "$work/$digits"
  row="$digits"
  for p in run/lowterms bench/gmp_reference bench/io_floor; do
    row="$row $(instructions "$bin/$p" "$work/$digits")"
  done
  echo "$row" >>"$work/data"
  echo "| ${row// / | } |"
done

gnuplot <<PLOT
set terminal pngcairo size 800,500 font ",11"
set output "$image"
set title "Whole-process instructions, consecutive Fibonacci numbers"
set xlabel "digits of the larger number"
set ylabel "instructions (thousands)"
set key left top
set grid
set yrange [0:*]
plot "$work/data" using 1:(\$2/1000) with linespoints title "lowterms", \
     "$work/data" using 1:(\$3/1000) with linespoints title "GMP program", \
     "$work/data" using 1:(\$4/1000) with lines dashtype 2 title "I/O floor"
PLOT
echo "drawn: $image"
