#!/usr/bin/env bash
# How the arithmetic's time grows with the size of the numbers, in process,
# lowterms beside GMP (the reduction of bench/arith.sh: the common divisor
# and both quotients, no text conversion), drawn with gnuplot. At each size,
# 1 to 1,016 digits, two sets of distinct pairs that the calls go round in
# turn, so that every call starts cold: 1,024 random pairs of that many
# digits, and the consecutive Fibonacci pairs within it (the 64 largest, or
# all there are below 14 digits).
#   bench/arith_growth.sh [IMAGE [REPETITIONS [SECONDS]]]
#     defaults build/bench/arith_growth.png, 11 and 0.1; the table goes to
#     stdout; bench/arith_growth.sh doc/arith_growth.png updates the README's
#     plot; CI runs bench/arith_growth.sh build/bench/arith_growth.png 2 0.001
# Each benchmark times rounds of 256 reductions by lowterms and by GMP in turn
# for at least SECONDS, REPETITIONS times, all repetitions interleaved in a
# random order, pinned to one core (LOWTERMS_BENCH_CPU, by default the last)
# where taskset is there; the medians of the times and of the ratio are drawn.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
image=${1:-build/bench/arith_growth.png}
repetitions=${2:-11}
seconds=${3:-0.1}
need gnuplot gnuplot-nox
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pinned build/bench/bench/lowterms_bench --benchmark_filter='^BM_ReduceGrowth/' \
  --benchmark_repetitions="$repetitions" --benchmark_min_time="$seconds" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv >"$work/csv" 2>"$work/err" || { cat "$work/err" >&2; exit 1; }

# Rows "BM_ReduceGrowth/KIND/DIGITS_median",... (no suffix for a single
# repetition), with the counters lowterms_us, gmp_us and ratio found by their
# headings; data: digits, then lowterms, GMP and the ratio for random pairs,
# then for Fibonacci pairs.
awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
  {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_(mean|stddev|cv)$/) next
    sub(/_median$/, "", name)
    split(name, part, "/"); size[part[3] + 0] = 1
    value[part[2], part[3]] = $col["lowterms_us"] " " $col["gmp_us"] " " $col["ratio"]
  }
  END {
    n = 0
    for (d in size) sorted[++n] = d + 0
    for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
      t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
    }
    for (i = 1; i <= n; i++) {
      d = sorted[i]
      if (!((("random", d) in value) && (("fibonacci", d) in value))) {
        print "no result for " d " digits" > "/dev/stderr"; exit 1
      }
      print d, value["random", d], value["fibonacci", d]
    }
  }' "$work/csv" >"$work/data"

echo "| digits | random: lowterms (µs) | GMP (µs) | lowterms ÷ GMP | Fibonacci: lowterms (µs) | GMP (µs) | lowterms ÷ GMP |"
echo "|---|---|---|---|---|---|---|"
awk '{ printf "| %d | %.3f | %.3f | %.2f× | %.3f | %.3f | %.2f× |\n", $1, $2, $3, $4, $5, $6, $7 }' \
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
     "$work/data" using 1:5 with linespoints pt 5 ps 0.6 lc 2 title "lowterms, consecutive Fibonacci", \
     "$work/data" using 1:6 with linespoints pt 5 ps 0.6 lc 2 dashtype 2 title "GMP, consecutive Fibonacci"
unset logscale y
set yrange [0:*]
set ylabel "lowterms ÷ GMP"
set xlabel "digits of each number (Fibonacci: of the larger, at most)"
set key right top
plot "$work/data" using 1:4 with linespoints pt 7 ps 0.6 lc 1 title "random pairs", \
     "$work/data" using 1:7 with linespoints pt 5 ps 0.6 lc 2 title "consecutive Fibonacci", \
     1 with lines lc rgb "gray40" dashtype 3 notitle
unset multiplot
PLOT
echo
echo "medians of $repetitions interleaved repetitions of at least ${seconds} s each, per reduction"
echo "drawn: $image"
