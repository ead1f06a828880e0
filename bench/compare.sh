#!/usr/bin/env bash
# Whole-process comparison of lowterms, as the Debian package links it
# (dynamic) and as the release archives do (static), with two test-only
# references, each linked both ways: a GMP program doing the same job, and
# the I/O floor (open, read, write two fixed lines).
#   bench/compare.sh [ROUNDS]   (default 300; CI runs bench/compare.sh 3)
#
# Wall time: ROUNDS interleaved rounds per input; each round runs every
# program once in turn, spawned and waited for by run_times, pinned to one
# core (LOWTERMS_BENCH_CPU, by default the last) where taskset is there, and
# the median of each is reported.
# Instructions: valgrind's callgrind, whole process, in an empty environment;
# these repeat exactly for the same binaries and inputs.
# The ratios set the dynamic lowterms beside the dynamic references, and the
# static one beside the static references: like against like.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
rounds=${1:-300}
need valgrind valgrind

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" >/dev/null
cmake --preset linux-x86_64 >/dev/null
cmake --build --preset linux-x86_64 >/dev/null
bin=$PWD/build/bench
declare -A program=([lowterms]=$bin/run/lowterms [static]=$PWD/build/linux-x86_64/run/lowterms
  [gmp]=$bin/bench/gmp_reference [gmp-static]=$bin/bench/gmp_reference_static
  [floor]=$bin/bench/io_floor [floor-static]=$bin/bench/io_floor_static)
names=(lowterms static gmp gmp-static floor floor-static)
inputs=(typical worst factor half)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in "${inputs[@]}"; do mkdir -p "$work/$i"; done
"$bin/bench/make_inputs" "$work/typical" "$work/worst" "$work/factor" "$work/half"

# Every program must give the same answer as lowterms (the floors excepted).
for i in "${inputs[@]}"; do
  for n in static gmp gmp-static; do
    (cd "$work/$i" && "${program[lowterms]}" && mv lowterms.2 want && "${program[$n]}" && cmp -s want lowterms.2) ||
      { echo "the $n program disagrees with lowterms on $i" >&2; exit 1; }
  done
done

# Wall times: for each input, every program once per round in turn, ROUNDS
# rounds, timed from the spawn to the end of the wait (run_times), on one core.
declare -A wall=()
for i in "${inputs[@]}"; do
  order=()
  for n in "${names[@]}"; do order+=("${program[$n]}"); done
  # An assignment, so that a failing run_times stops the script (set -e).
  times=$(pinned "$bin/bench/run_times" "$rounds" "$work/$i" "${order[@]}")
  mapfile -t medians <<<"$times"
  for k in "${!names[@]}"; do wall[$i,${names[$k]}]=${medians[$k]}; done
done
cd "$work"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# columns COUNT...: the counts of lowterms, static, gmp, gmp-static, floor
# and floor-static, then the like-against-like ratios.
columns() {
  local -A c=([lowterms]=$1 [static]=$2 [gmp]=$3 [gmp-static]=$4 [floor]=$5 [floor-static]=$6)
  echo "$1 | $2 | $3 | $4 | $5 | $6 | $(ratio "$1" "$3")× | $(ratio "$1" "$5")× |" \
    "$(ratio "${c[static]}" "${c[gmp-static]}")× | $(ratio "${c[static]}" "${c[floor-static]}")×"
}
heads="lowterms | static | GMP | GMP static | floor | floor static | lowterms ÷ GMP | lowterms ÷ floor | static ÷ GMP static | static ÷ floor static"

echo
echo "Instructions, whole process"
echo
echo "| input | $heads |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for i in "${inputs[@]}"; do
  counts=()
  for n in "${names[@]}"; do counts+=("$(instructions "${program[$n]}" "$work/$i")"); done
  echo "| $i | $(columns "${counts[@]}") |"
done
echo
echo "Wall time (µs), median from spawn to exit"
echo
echo "| input | $heads | static ÷ dynamic |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
for i in "${inputs[@]}"; do
  times=()
  for n in "${names[@]}"; do times+=("${wall[$i,$n]}"); done
  echo "| $i | $(columns "${times[@]}") | $(ratio "${wall[$i,static]}" "${wall[$i,lowterms]}")× |"
done
echo
echo "rounds: $rounds; wall times are medians, from spawn to exit; instructions are whole-process callgrind counts"
