#!/bin/sh
# Runs a benchmark program with one iteration of each case and fails when it
# fails or when any case reports an error (a case that skips with an error
# still ends the program with status 0).
out=$("$@" --benchmark_min_time=0 2>&1)
status=$?
printf '%s\n' "$out"
[ $status -eq 0 ] || exit $status
if printf '%s\n' "$out" | grep -q 'ERROR OCCURRED'; then
    echo "a case reported an error" >&2
    exit 1
fi
exit 0
