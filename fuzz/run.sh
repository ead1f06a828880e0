#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given number of seconds
# (default 60). New inputs go to build/fuzz/corpus-*, findings to
# build/fuzz/findings-*; the committed seeds in fuzz/corpus are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
for target in reduction arith; do
  work=build/fuzz/corpus-$target
  findings=build/fuzz/findings-$target
  mkdir -p "$work" "$findings"
  case $target in
    reduction) maxlen=8192 ;;
    arith) maxlen=1100 ;;
  esac
  echo "fuzzing $target for ${seconds}s"
  build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=$maxlen \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" fuzz/corpus/$target 2>&1 |
    grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==|SUMMARY|mismatch|.*wrong)' || true
  # A finding leaves a crash-, leak-, timeout- or oom- file behind.
  if compgen -G "$findings/*" >/dev/null; then
    echo "fuzz target $target found a failing input: $(ls "$findings")" >&2
    exit 1
  fi
done
