#!/usr/bin/env bash
# Another X client destroys the program's window (xdotool windowclose): the program ends as if
# the window had been closed, with status 0 and nothing said.
# Usage: window-destroyed.sh PROGRAM
program=$1
source "$(dirname "$0")/harness.sh"

start_test_xvfb
start_program
wait_for_window
xdotool windowclose "$window"
wait_for_end 10
[[ $status == 0 ]] || fail "the program ended with status $status"
[[ ! -s $work/program.log ]] || fail "the program said something"
echo "ended with status 0 once its window was destroyed"
