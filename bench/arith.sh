#!/usr/bin/env bash
# The arithmetic in process, lowterms beside GMP: the common divisor and both
# quotients on records (GreatestCommonDivisor, then DivideExactly twice, as the
# run does), against mpz_gcd and two mpz_divexact on the same values, text
# conversion left out on both sides (bench/reduce_bench.cpp).
#   bench/arith.sh [REPETITIONS [SECONDS]]   (defaults 21 and 0.2; CI runs
#                                            bench/arith.sh 3 0.001)
# The first table is the one that counts: a run starts cold, so each set's
# benchmark goes round its 64 distinct pairs, one pair a reduction, in turn,
# and the branch predictor cannot learn one input. The second replays single
# inputs, the warm case. Each benchmark runs REPETITIONS times for at least
# SECONDS each, all of them interleaved in a random order, pinned to the last
# core where taskset is there; the tables give the medians (time per
# reduction) and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
repetitions=${1:-21}
seconds=${2:-0.2}
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$(($(nproc) - 1))")
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
"${pin[@]}" build/bench/bench/lowterms_bench --benchmark_filter='^BM_Reduce(Cold)?/' \
  --benchmark_repetitions="$repetitions" --benchmark_min_time="$seconds" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$csv"

# table KIND ROWS: one table of the BM_KIND rows; ROWS holds a line
# "NAME|LABEL" per row. The CSV rows are "BM_KIND/PROGRAM/NAME_median",...,
# with real_time in microseconds found by its heading.
table() {
  awk -F, -v kind="$1" -v rows="$2" '
    NR == 1 { for (i = 1; i <= NF; i++) if ($i == "real_time") col = i; next }
    {
      name = $1; gsub(/"/, "", name)
      if (match(name, /_(median|mean|stddev|cv)$/)) {
        stat = substr(name, RSTART + 1); name = substr(name, 1, RSTART - 1)
      } else {
        stat = "median"  # a single repetition gives no aggregates
      }
      split(name, part, "/")
      if (part[1] == "BM_" kind) value[part[2], part[3], stat] = $col
    }
    END {
      print "| " (kind == "ReduceCold" ? "set of distinct pairs" : "input") \
            " | lowterms (µs) | GMP (µs) | lowterms ÷ GMP |"
      print "|---|---|---|---|"
      n = split(rows, line, "\n"); spread = 0
      for (i = 1; i <= n; i++) {
        split(line[i], field, "|"); k = field[1]
        if (!((("lowterms", k, "median") in value) && (("gmp", k, "median") in value))) {
          print "no result for " k > "/dev/stderr"; exit 1
        }
        mine = value["lowterms", k, "median"]; theirs = value["gmp", k, "median"]
        printf "| %s | %.3f | %.3f | %.2f× |\n", field[2], mine, theirs, mine / theirs
        for (p = 0; p < 2; p++) {
          program = p ? "gmp" : "lowterms"
          if (!((program, k, "mean") in value)) continue
          cv = value[program, k, "stddev"] / value[program, k, "mean"]
          if (cv > spread) spread = cv
        }
      }
      if (spread > 0) printf "\nlargest spread of a row: standard deviation %.1f%% of the mean\n", 100 * spread
    }' "$csv"
}

table ReduceCold "fibonacci-1016|consecutive Fibonacci pairs, the 64 largest within 1,016 digits
fibonacci-508|consecutive Fibonacci pairs, the 64 largest within 508 digits
random-1016|random pairs of 1,016 digits
factor-1016|pairs of 1,015–1,016 digits, each with its own 501-digit greatest common divisor
random-1-4|random pairs of 1 to 4 digits
random-17|random pairs of 17 digits
random-100|random pairs of 100 digits"
echo
table Reduce "worst|worst: F(n-1)/F(n), the largest within 1,016 digits (even, odd)
worst-1|the pair below (odd, odd)
worst-2|the pair below that (odd, even)
factor|factor: two 1,016-digit numbers sharing a 500-digit factor
half|half: the largest pair within 508 digits
half-1|the pair below
half-2|the pair below that
fibonacci-16|consecutive Fibonacci, 16 digits
fibonacci-100|consecutive Fibonacci, 100 digits"
echo
echo "medians of $repetitions interleaved repetitions of at least ${seconds} s each, per reduction"
