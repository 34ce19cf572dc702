#!/usr/bin/env bash
# The Windows program as a person uses it, under Wine on a real X server: found by its title, its
# button pressed with a real mouse click, its six lines read back from a screenshot, then closed
# with Alt+F4 as on Windows, and expected to end with exit status 0.
# Usage: press-in-wine.sh PROGRAM WINE-PREFIX SCREENSHOT
exe=$1 screenshot=$3
source "$(dirname "$0")/harness.sh"

source "$(dirname "$0")/../windows/wine-harness.sh"
use_wine_prefix "$2"

start_test_xvfb
started=$(date +%s%N)
program=wine
start_program "$exe"
find_wine_window
shown=$(date +%s%N)

client_layout 100
window_size
[[ "$width x $height" == "$client_width x $client_height" ]] ||
    fail "the client area is $width x $height, not $client_width x $client_height"

# A window just mapped may not be painted yet, and unpainted is black: the client area must come
# to show its blank paper before the press.
for _ in $(seq 40); do
    row_colours "$work/before.png" "$client_width" "$button_top" >"$work/before.rows"
    grep -qv ' - ' "$work/before.rows" || break
    sleep 0.25
done
if grep -qv ' - ' "$work/before.rows"; then
    fail "text is printed before the first press"
fi

xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
pressed=$(date +%s%N)
# The window paints a press's six lines at once, from an off-screen copy: once any text is in
# sight, all of it is.
for _ in $(seq 40); do
    row_colours "$screenshot" "$client_width" "$button_top" >"$work/after.rows"
    grep -qv ' - ' "$work/after.rows" && break
    sleep 0.25
done
problem=$(printed_problem "$work/after.rows" 1 100)
[[ -z $problem ]] || fail "after the press: $problem (screenshot: $screenshot)"
read_back=$(date +%s%N)

xdotool windowfocus --sync "$window" key alt+F4
wait_for_end 20
[[ $status == 0 ]] || fail "the program ended with status $status"
ended=$(date +%s%N)

ms() { echo $((($2 - $1) / 1000000)); }
echo "shown in $(ms "$started" "$shown") ms, six lines read back $(ms "$pressed" "$read_back") ms" \
    "after the click, ended $(ms "$read_back" "$ended") ms after Alt+F4, with status 0;" \
    "screenshot: $screenshot"
