#!/usr/bin/env bash
# Runs one test program under Wine for CTest: run-test.sh SECONDS PROGRAM [ARGS...].
# Its output goes through a file of its own: a process Wine starts on first
# use (its services, the desktop) inherits the output and lives as long as the
# wineserver, and would keep CTest's pipe open, holding the test's slot until
# the whole run ends. A program still running after SECONDS is stopped and
# fails with what it printed so far, the test it hung in last among it.
set -u
limit=$1
shift
out=$(mktemp)
timeout --kill-after=10 "$limit" wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "run-test.sh: $(basename "$1") did not end within $limit s and was stopped" >&2
    exit 1
fi
exit "$rc"
