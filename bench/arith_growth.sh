#!/usr/bin/env bash
# How the arithmetic's time grows with the size of the numbers, in process,
# lowterms beside GMP (the reduction of bench/arith.sh: the common divisor
# and both quotients, no text conversion), drawn with gnuplot. At each size,
# 1 to 1,016 digits, two sets of distinct pairs that the calls go round in
# turn, so that every call starts cold: 64 random pairs of that many digits,
# and the consecutive Fibonacci pairs within it (the 64 largest, or all there
# are below 14 digits).
#   bench/arith_growth.sh [IMAGE [REPETITIONS [SECONDS]]]
#     defaults build/bench/arith_growth.png, 5 and 0.1; the table goes to
#     stdout; bench/arith_growth.sh doc/arith_growth.png updates the README's
#     plot; CI runs bench/arith_growth.sh build/bench/arith_growth.png 2 0.001
# Each benchmark runs REPETITIONS times for at least SECONDS each, all of them
# interleaved in a random order, pinned to the last core where taskset is
# there; the medians are drawn.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
image=${1:-build/bench/arith_growth.png}
repetitions=${2:-5}
seconds=${3:-0.1}
need gnuplot gnuplot-nox
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$(($(nproc) - 1))")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${pin[@]}" build/bench/bench/lowterms_bench --benchmark_filter='^BM_ReduceGrowth/' \
  --benchmark_repetitions="$repetitions" --benchmark_min_time="$seconds" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$work/csv"

# Rows "BM_ReduceGrowth/PROGRAM/KIND/DIGITS_median",... (without "_median" for
# a single repetition) with real_time in
# microseconds, found by its heading; data: digits, then lowterms and GMP for
# random pairs, then for Fibonacci pairs.
awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) if ($i == "real_time") col = i; next }
  {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name)  # a single repetition gives no aggregates
    split(name, part, "/"); time[part[2], part[3], part[4]] = $col; size[part[4] + 0] = 1
  }
  END {
    n = 0
    for (d in size) sorted[++n] = d + 0
    for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
      t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
    }
    for (i = 1; i <= n; i++) {
      d = sorted[i]; row = d
      for (k = 0; k < 2; k++) for (p = 0; p < 2; p++) {
        key = (p ? "gmp" : "lowterms") SUBSEP (k ? "fibonacci" : "random") SUBSEP d
        if (!(key in time)) { print "no result for " key > "/dev/stderr"; exit 1 }
        row = row " " time[key]
      }
      print row
    }
  }' "$work/csv" >"$work/data"

echo "| digits | random: lowterms (µs) | GMP (µs) | lowterms ÷ GMP | Fibonacci: lowterms (µs) | GMP (µs) | lowterms ÷ GMP |"
echo "|---|---|---|---|---|---|---|"
awk '{ printf "| %d | %.3f | %.3f | %.2f× | %.3f | %.3f | %.2f× |\n", $1, $2, $3, $2 / $3, $4, $5, $4 / $5 }' \
  "$work/data"

gnuplot <<PLOT
set terminal pngcairo size 800,700 font ",11"
set output "$image"
set multiplot layout 2,1 title "The arithmetic in process, cold: distinct pairs in turn at each size"
set logscale x
set xrange [1:1016]
set xtics (1, 4, 16, 64, 256, 1016)
set grid
set key left top
set logscale y
set ylabel "µs per reduction"
unset xlabel
plot "$work/data" using 1:2 with linespoints pt 7 ps 0.6 lc 1 title "lowterms, random pairs", \
     "$work/data" using 1:3 with linespoints pt 7 ps 0.6 lc 1 dashtype 2 title "GMP, random pairs", \
     "$work/data" using 1:4 with linespoints pt 5 ps 0.6 lc 2 title "lowterms, consecutive Fibonacci", \
     "$work/data" using 1:5 with linespoints pt 5 ps 0.6 lc 2 dashtype 2 title "GMP, consecutive Fibonacci"
unset logscale y
set yrange [0:*]
set ylabel "lowterms ÷ GMP"
set xlabel "digits of each number (Fibonacci: of the larger, at most)"
set key right top
plot "$work/data" using 1:(\$2/\$3) with linespoints pt 7 ps 0.6 lc 1 title "random pairs", \
     "$work/data" using 1:(\$4/\$5) with linespoints pt 5 ps 0.6 lc 2 title "consecutive Fibonacci", \
     1 with lines lc rgb "gray40" dashtype 3 notitle
unset multiplot
PLOT
echo
echo "medians of $repetitions interleaved repetitions of at least ${seconds} s each, per reduction"
echo "drawn: $image"
