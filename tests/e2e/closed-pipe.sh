#!/usr/bin/env bash
# Standard error is a pipe whose reader has gone (`array-elements 2>&1 | true`) and the program
# has something to say before its window opens: writing it must not end the program. Its window
# opens, and closing it ends the program with status 0.
# Usage: closed-pipe.sh PROGRAM WINDOW-PROBE
program=$1 probe=$2
source "$(dirname "$0")/harness.sh"

start_test_xvfb
# Without Liberation Sans the program says which face it prints in instead, before the window.
use_only_fonts /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed{,-Bold}.ttf
# The pipe's only reader ends before the program starts, so its first line meets a closed pipe.
exec {closed}> >(:)
wait $!
"$program" 2>&"$closed" </dev/null &
program_pid=$!
exec {closed}>&-
wait_for_window
"$probe" close "$window"
wait_for_end 10
[[ $status == 0 ]] || fail "the program ended with status $status"
echo "wrote into a closed pipe, opened its window and closed with status 0"
