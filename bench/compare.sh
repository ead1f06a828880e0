#!/usr/bin/env bash
# Whole-process comparison of lowterms, as the Debian package links it
# (dynamic) and as the release archives do (static), with two test-only
# references: a GMP program doing the same job, and the I/O floor (open,
# read, write two fixed lines):  bench/compare.sh [ROUNDS]   (CI runs it with
# 3 rounds)
#
# Wall time: ROUNDS interleaved rounds (default 300) per input; each round
# runs every program once in turn, spawned and waited for by run_times, and
# the median of each is reported.
# Instructions: valgrind's callgrind, whole process, in an empty environment;
# these repeat exactly for the same binaries and inputs.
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
  [gmp]=$bin/bench/gmp_reference [floor]=$bin/bench/io_floor)
names=(lowterms static gmp floor)
inputs=(typical worst factor half)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in "${inputs[@]}"; do mkdir -p "$work/$i"; done
"$bin/bench/make_inputs" "$work/typical" "$work/worst" "$work/factor" "$work/half"

# Every program must give the same answer as lowterms (the floor excepted).
for i in "${inputs[@]}"; do
  for n in static gmp; do
    (cd "$work/$i" && "${program[lowterms]}" && mv lowterms.2 want && "${program[$n]}" && cmp -s want lowterms.2) ||
      { echo "the $n program disagrees with lowterms on $i" >&2; exit 1; }
  done
done

# Wall times: for each input, every program once per round in turn, ROUNDS
# rounds, timed from the spawn to the end of the wait (run_times).
declare -A wall=()
for i in "${inputs[@]}"; do
  # An assignment, so that a failing run_times stops the script (set -e).
  times=$("$bin/bench/run_times" "$rounds" "$work/$i" \
    "${program[lowterms]}" "${program[static]}" "${program[gmp]}" "${program[floor]}")
  mapfile -t medians <<<"$times"
  for k in 0 1 2 3; do wall[$i,${names[$k]}]=${medians[$k]}; done
done
cd "$work"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo
echo "| input | lowterms instructions | static | GMP | floor | vs GMP | vs floor | lowterms wall (µs) | static | GMP | floor | vs GMP | vs floor | static vs dynamic |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for i in "${inputs[@]}"; do
  declare -A ir=()
  for n in "${names[@]}"; do ir[$n]=$(instructions "${program[$n]}" "$work/$i"); done
  icols="${ir[lowterms]} | ${ir[static]} | ${ir[gmp]} | ${ir[floor]} | $(ratio "${ir[lowterms]}" "${ir[gmp]}")× | $(ratio "${ir[lowterms]}" "${ir[floor]}")×"
  wcols="${wall[$i,lowterms]} | ${wall[$i,static]} | ${wall[$i,gmp]} | ${wall[$i,floor]} | $(ratio "${wall[$i,lowterms]}" "${wall[$i,gmp]}")× | $(ratio "${wall[$i,lowterms]}" "${wall[$i,floor]}")× | $(ratio "${wall[$i,static]}" "${wall[$i,lowterms]}")×"
  echo "| $i | $icols | $wcols |"
done
echo
echo "rounds: $rounds; wall times are medians, from spawn to exit; instructions are whole-process callgrind counts"
