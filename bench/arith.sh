#!/usr/bin/env bash
# The arithmetic in process, lowterms beside GMP: the common divisor and both
# quotients on records (GreatestCommonDivisor, then DivideExactly twice, as the
# run does), against mpz_gcd and two mpz_divexact on the same values, text
# conversion left out on both sides (bench/reduce_bench.cpp).
#   bench/arith.sh [REPETITIONS [SECONDS]]   (defaults 21 and 0.2; CI runs
#                                            bench/arith.sh 3 0.001)
# The first table is the one that counts: a run starts cold, so each set's
# benchmark goes round its distinct pairs, one pair a reduction, in turn (1,024
# random pairs, or the 64 largest Fibonacci pairs within a length, whose
# quotients are all 1; bench/inputs.h), so that the processor can learn
# neither one input nor the whole set; it times rounds of 256 reductions by
# lowterms and by GMP in turn, and the table gives the medians, over the
# repetitions, of each one's time per reduction and of their ratio.
# The second table replays single inputs, one program at a time: the warm
# case, its ratio that of the two medians. Each benchmark runs for at least
# SECONDS, REPETITIONS times, all repetitions of a table interleaved in a
# random order, pinned to one core (LOWTERMS_BENCH_CPU, by default the last) where taskset
# is there.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
repetitions=${1:-21}
seconds=${2:-0.2}
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
csv=$(mktemp)
err=$(mktemp)
trap 'rm -f "$csv" "$err"' EXIT
# run FILTER: the benchmarks matching FILTER into the CSV; its report, when
# it fails. The cold and the warm benchmarks run apart, as CSV wants the same
# counters in every row.
run() {
  pinned build/bench/bench/lowterms_bench --benchmark_filter="$1" \
    --benchmark_repetitions="$repetitions" --benchmark_min_time="$seconds" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=csv >"$csv" 2>"$err" || { cat "$err" >&2; exit 1; }
}

# The CSV rows are "BM_NAME_median",... (no suffix for a single repetition);
# columns are found by their headings. Each table's ROWS hold a line
# "NAME|LABEL" per row.
rows() {
  awk -F, '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
    {
      name = $1; gsub(/"/, "", name); stat = "median"
      if (match(name, /_(median|mean|stddev|cv)$/)) {
        stat = substr(name, RSTART + 1); name = substr(name, 1, RSTART - 1)
      }
      print name, stat, $col["real_time"], $col["lowterms_us"], $col["gmp_us"], $col["ratio"]
    }' "$csv"
}

# cold ROWS: the BM_ReduceCold/NAME rows, from their counters lowterms_us,
# gmp_us and ratio; and the largest spread of a ratio.
cold() {
  rows | awk -v rows="$1" '
    { split($1, part, "/"); if (part[1] != "BM_ReduceCold") next
      for (c = 4; c <= 6; c++) value[part[2], c, $2] = $c }
    END {
      print "| set of distinct pairs | lowterms (µs) | GMP (µs) | lowterms ÷ GMP |"
      print "|---|---|---|---|"
      n = split(rows, line, "\n"); spread = 0
      for (i = 1; i <= n; i++) {
        split(line[i], field, "|"); k = field[1]
        if (!((k, 6, "median") in value)) { print "no result for " k > "/dev/stderr"; exit 1 }
        printf "| %s | %.3f | %.3f | %.2f× |\n", field[2], value[k, 4, "median"],
               value[k, 5, "median"], value[k, 6, "median"]
        if ((k, 6, "mean") in value && value[k, 6, "stddev"] / value[k, 6, "mean"] > spread)
          spread = value[k, 6, "stddev"] / value[k, 6, "mean"]
      }
      if (spread > 0) printf "\nlargest spread of a ratio: standard deviation %.1f%% of its mean\n", 100 * spread
    }'
}

# warm ROWS: the BM_Reduce/PROGRAM/NAME rows, from their real_time.
warm() {
  rows | awk -v rows="$1" '
    { split($1, part, "/"); if (part[1] == "BM_Reduce" && $2 == "median") time[part[2], part[3]] = $3 }
    END {
      print "| input | lowterms (µs) | GMP (µs) | lowterms ÷ GMP |"
      print "|---|---|---|---|"
      n = split(rows, line, "\n")
      for (i = 1; i <= n; i++) {
        split(line[i], field, "|"); k = field[1]
        if (!((("lowterms", k) in time) && (("gmp", k) in time))) { print "no result for " k > "/dev/stderr"; exit 1 }
        printf "| %s | %.3f | %.3f | %.2f× |\n", field[2], time["lowterms", k], time["gmp", k],
               time["lowterms", k] / time["gmp", k]
      }
    }'
}

run '^BM_ReduceCold/'
cold "fibonacci-1016|consecutive Fibonacci pairs, the 64 largest within 1,016 digits
fibonacci-508|consecutive Fibonacci pairs, the 64 largest within 508 digits
random-1016|1,024 random pairs of 1,016 digits
factor-1016|1,024 pairs of 1,015–1,016 digits, each with its own 501-digit greatest common divisor
random-1-4|1,024 random pairs of 1 to 4 digits
random-17|1,024 random pairs of 17 digits
random-100|1,024 random pairs of 100 digits
lopsided-1-19|1,024 pairs of 1,016 digits against 1 to 19 digits
lopsided-20-300|1,024 pairs of 1,016 digits against 20 to 300 digits
lopsided-1000-1006|1,024 pairs of 1,016 digits against 1,000 to 1,006 digits"
echo
run '^BM_Reduce/'
warm "worst|worst: F(n-1)/F(n), the largest within 1,016 digits (even, odd)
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
