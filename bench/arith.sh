#!/usr/bin/env bash
# The arithmetic in process, lowterms beside GMP: the common divisor and both
# quotients on records, against mpz_gcd and two mpz_divexact on the same
# values, text conversion left out on both sides (the BM_Reduce benchmarks).
#   bench/arith.sh [REPETITIONS]   (default 21; CI runs it with 3)
# Each benchmark runs REPETITIONS times, the two programs' runs interleaved in
# a random order, pinned to one core where taskset is there; the table gives
# the medians and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
repetitions=${1:-21}
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$(($(nproc) - 1))")
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
"${pin[@]}" build/bench/bench/lowterms_bench --benchmark_filter='^BM_Reduce/' \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$csv"
echo "| input | lowterms (µs) | GMP (µs) | lowterms ÷ GMP |"
echo "|---|---|---|---|"
# Rows "BM_Reduce/PROGRAM/INPUT_median",...,real_time,... in microseconds.
inputs="worst worst-1 worst-2 factor half half-1 half-2 fibonacci-16 fibonacci-100"
awk -F, -v inputs="$inputs" '$1 ~ /_median"?$/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    split(name, part, "/"); time[part[2], part[3]] = $4
  }
  END {
    n = split(inputs, order, " ")
    for (i = 1; i <= n; i++) {
      k = order[i]
      if (!((("lowterms", k) in time) && (("gmp", k) in time))) { print "no result for " k > "/dev/stderr"; exit 1 }
      printf "| %s | %.2f | %.2f | %.2f× |\n", k, time["lowterms", k], time["gmp", k], time["lowterms", k] / time["gmp", k]
    }
  }' "$csv"
echo
echo "medians of $repetitions interleaved repetitions each"
