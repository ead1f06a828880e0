#!/bin/sh
# Runs clang-tidy (the first argument) with the other arguments and passes
# its output on without the compiler's "N warnings generated." lines, which
# count diagnostics that the checks filter out of system headers. The status
# is clang-tidy's own.
log=$(mktemp) || exit 1
"$@" >"$log" 2>&1
status=$?
grep -v -E '^[0-9]+ warnings? generated\.$' "$log"
rm -f "$log"
exit "$status"
