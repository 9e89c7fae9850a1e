#!/usr/bin/env bash
# Runs one test program under Wine for CTest. Its output goes through a file
# of its own: a process Wine starts on first use (its services, the desktop)
# inherits the output and lives as long as the wineserver, and would keep
# CTest's pipe open, holding the test's slot until the whole run ends.
set -u
out=$(mktemp)
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
exit "$rc"
