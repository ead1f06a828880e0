#!/bin/sh
# Checks, before the end-to-end tests run it, that the program LOWTERMS_PROGRAM
# names can start: its launcher is installed, the program is built, and one
# run in an empty folder gives the report for a missing input. Each missing
# piece is named in one line, with what provides it. Wine's prefix is made
# here once, quietly, rather than by many tests at once.
set -eu
words=${LOWTERMS_PROGRAM:-}
if [ -z "$words" ]; then
  echo "the native program: nothing to prepare"
  exit 0
fi
set -- $words
launcher=$1
eval "program=\${$#}"
missing() { echo "cannot run the end-to-end tests: $*"; exit 1; }
case "$launcher" in
  wine*) package="wine wine64" build="cmake --workflow --preset windows" ;;
  qemu-aarch64*) package="qemu-user" build="cmake --workflow --preset arm64" ;;
  *) package="" build="" ;;
esac
if [ "$#" -gt 1 ] && ! command -v "$launcher" >/dev/null 2>&1; then
  missing "$launcher is not installed${package:+ (Debian: apt-get install $package)}"
fi
[ -f "$program" ] || missing "$program is not built${build:+ (build it: $build)}"
if [ "$launcher" = qemu-aarch64 ] && [ "$2" = -L ] && [ ! -d "$3/lib" ]; then
  missing "no arm64 C library in $3 (Debian: apt-get install libc6-arm64-cross)"
fi
case "$launcher" in
  wine*)
    export WINEDEBUG=-all
    prefix=${WINEPREFIX:-$HOME/.wine}
    # One Wine server for the whole run, kept for a minute after its last
    # client: when it exits between tests, the next several programs start
    # one at once, and one of them can fail with status 1 before it runs.
    # It and the services that wineboot starts get no output of ctest's, so
    # that ctest does not wait for them.
    mkdir -p "$prefix"
    wineserver -k >/dev/null 2>&1 || true
    wineserver -p60 </dev/null >/dev/null 2>&1 || missing "wineserver could not start for $prefix"
    wineboot -u </dev/null >/dev/null 2>&1 || missing "wineboot could not make Wine's prefix in $prefix"
    echo "Wine prefix ready: $prefix"
    ;;
esac
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
status=0
said=$(cd "$empty" && $words </dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] ||
  missing "$words did not start as it should: status $status, it said: $(printf '%s' "$said" | head -c 300)"
echo "ready: $words"
