# Helpers of the benchmark scripts, sourced by each of them.

# need COMMAND PACKAGE: stops the script, naming the Debian package, when
# COMMAND is not on PATH.
need() {
  command -v "$1" >/dev/null || {
    echo "$(basename "$0") needs $1: apt-get install $2 (with sudo when not root)" >&2
    exit 1
  }
}

# instructions PROGRAM FOLDER: the whole-process instruction count of one run
# of PROGRAM in FOLDER, from valgrind's callgrind. The run gets an empty
# environment, so that the count repeats from machine to machine: the size of
# the environment moves the C library's start-up. Fails when no count came.
instructions() {
  local count
  count=$(cd "$2" && env -i "$(command -v valgrind)" --tool=callgrind \
    --callgrind-out-file=/dev/null "$1" 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  [ -n "$count" ] || { echo "callgrind gave no count for $1 in $2" >&2; return 1; }
  echo "$count"
}

# pinned COMMAND...: runs COMMAND on one core where taskset is there: core
# LOWTERMS_BENCH_CPU, by default the last one (choose another when something
# else runs there).
pinned() {
  if command -v taskset >/dev/null; then
    taskset -c "${LOWTERMS_BENCH_CPU:-$(($(nproc) - 1))}" "$@"
  else
    "$@"
  fi
}
