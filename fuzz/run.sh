#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given number of seconds
# (default 60). New inputs go to build/fuzz/corpus-*, findings to
# build/fuzz/findings-*; the committed seeds in fuzz/corpus are only read.
#
# The script fails when a fuzzer exits with an error or leaves a finding, and
# then prints the fuzzer's whole report. Findings of an earlier run are kept
# but moved to findings-*/earlier-*, so that only this run's count.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

# libFuzzer and the sanitizers come with clang's runtime, a package of its
# own: without it CMake's compiler test would fail with no word of why.
if ! command -v clang++ >/dev/null; then
  echo "fuzzing needs clang: sudo apt-get install clang" >&2
  exit 1
fi
clang_major=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log"; then
  echo "fuzzing needs clang's sanitizer runtime, which is not installed:" >&2
  echo "  sudo apt-get install libclang-rt-$clang_major-dev" >&2
  echo "(clang++ said: $(head -n 3 "$probe/log"))" >&2
  exit 1
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
failed=0
for target in reduction arith; do
  work=build/fuzz/corpus-$target
  findings=build/fuzz/findings-$target
  log=build/fuzz/fuzz-$target.log
  mkdir -p "$work" "$findings"
  earlier=$(find "$findings" -maxdepth 1 -type f)
  if [ -n "$earlier" ]; then
    aside="$findings/earlier-$(date +%Y%m%d-%H%M%S)"
    mkdir -p "$aside"
    find "$findings" -maxdepth 1 -type f -exec mv -t "$aside" {} +
    echo "findings of an earlier run moved to $aside"
  fi
  case $target in
    reduction) maxlen=8192 ;;
    arith) maxlen=1100 ;;
  esac
  echo "fuzzing $target for ${seconds}s"
  status=0
  build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=$maxlen \
    -artifact_prefix="$findings/" -print_final_stats=1 "$work" fuzz/corpus/$target \
    >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$log" || true
  # A finding leaves a crash-, leak-, timeout- or oom- file behind.
  found=$(find "$findings" -maxdepth 1 -type f)
  if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    echo "---- fuzz_$target exited with status $status; its whole report:" >&2
    cat "$log" >&2
    echo "---- end of the report of fuzz_$target" >&2
    [ -z "$found" ] || echo "failing inputs: $found (replay: build/fuzz/fuzz/fuzz_$target FILE)" >&2
    failed=1
  fi
done
exit "$failed"
