#!/usr/bin/env bash
# Ctrl+Q, pressed on a real X server, ends the program as closing its window does: status 0.
# Usage: quit-in-xvfb.sh PROGRAM
program=$1
source "$(dirname "$0")/harness.sh"

start_test_xvfb
start_program
wait_for_window
# With no window manager to do it, the test gives the window the keyboard focus, then presses
# the keys through the X server's test extension, as a keyboard would.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+q
wait_for_end 10
[[ $status == 0 ]] || fail "the program ended with status $status"
echo "Ctrl+Q ended the program with status 0"
