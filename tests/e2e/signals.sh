#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the program by the signal's default action, whatever its window
# shows: a shell sees 128 plus the signal's number, and the program says nothing.
# Usage: signals.sh PROGRAM
program=$1
source "$(dirname "$0")/harness.sh"
# With job control the program starts with SIGINT as a terminal would give it, not ignored as
# a script's background commands get it.
set -m

start_test_xvfb
failed=0
for signal in TERM INT HUP; do
    start_program
    wait_for_window
    kill -s "$signal" "$program_pid"
    wait_for_end 10 2>/dev/null # no job-control notice of the signal
    expected=$((128 + $(kill -l "$signal")))
    if [[ $status != "$expected" || -s $work/program.log ]]; then
        echo "SIG$signal: status $status, not $expected; the program said:"
        cat "$work/program.log"
        failed=1
    fi
done
exit $failed
