#!/usr/bin/env bash
# The program as a person uses it: started on a real X server, its button pressed with a real
# mouse click, its window photographed and checked, then closed as a window manager closes it.
# Usage: press-in-xvfb.sh PROGRAM WINDOW-PROBE SCREENSHOT
program=$1 probe=$2 screenshot=$3
source "$(dirname "$0")/harness.sh"

start_test_xvfb
start_program
wait_for_window
# The print surface starts empty.
"$probe" blank "$window" || fail "the window is not blank before the press"

read -r button_x button_y < <("$probe" button-centre)
xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
"$probe" printed "$window" "$screenshot" || fail "the press did not print as it should"

"$probe" close "$window"
wait_for_end 10
[[ $status == 0 ]] || fail "the program ended with status $status"
echo "pressed, printed and closed with status 0; screenshot: $screenshot"
