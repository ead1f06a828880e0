#!/bin/sh
# Prepares the launcher that LOWTERMS_PROGRAM names before the end-to-end
# tests run it: Wine's prefix is made once, quietly, rather than by many
# tests at once. Nothing to do for the native program or for qemu-user.
set -eu
case "${LOWTERMS_PROGRAM:-}" in
  wine*)
    export WINEDEBUG=-all
    wineboot -u >/dev/null 2>&1
    echo "Wine prefix ready: ${WINEPREFIX:-$HOME/.wine}"
    ;;
  "") echo "the native program: nothing to prepare" ;;
  *) echo "launcher needs no preparation: ${LOWTERMS_PROGRAM%% *}" ;;
esac
