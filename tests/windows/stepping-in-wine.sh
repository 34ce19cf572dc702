#!/usr/bin/env bash
# The Windows program stepped as a pupil steps it, under Wine on a real X server, with real keys:
# F8 typed into the form window opens «Ход выполнения» beside it, at its own size, the form
# window staying where it was, as large; F5 finishes the run into one whole block, read back from
# a screenshot; ten steps of the next run, clicked on «Шаг» with the mouse, and Alt+F4 in the
# stepping window, which the click made the active one, close it and leave two whole blocks; started again at 200 %, the stepping window opens as large. Screenshots of the
# stepping window at 100 and 200 % are kept in SCREENSHOT-FOLDER (stepping-100.png,
# stepping-200.png). The program must end with status 0 each time.
# Usage: stepping-in-wine.sh PROGRAM WINE-PREFIX SCREENSHOT-FOLDER
exe=$1 shots=$3
source "$(dirname "$0")/../e2e/harness.sh"

source "$(dirname "$0")/wine-harness.sh"
use_wine_prefix "$2"
mkdir -p "$shots"

# Both windows side by side at 200 %: 1106 and 1408 pixels wide.
start_test_xvfb -screen 0 2600x1400x24
program=wine

# The stepping window's client area at 100 %, as win32/SteppingWindow.cpp lays it out.
stepping_width=704 stepping_height=620

# Sets $stepping to the stepping window once it is mapped, for up to 20 s.
find_stepping_window() {
    stepping=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ход выполнения$' | head -n 1)
    [[ -n $stepping ]] || fail "no window titled «Ход выполнения» appeared after F8"
}

# Sets left, top, width and height of the X window $1.
geometry_of() {
    read -r left top width height < <(xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
        /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }')
}

# Until the form window shows PRESSES whole blocks at ZOOM per cent, for up to 20 s.
wait_for_blocks() {
    local presses=$1 zoom=$2 file=$3 _
    client_layout "$zoom"
    for _ in $(seq 80); do
        row_colours "$file" "$client_width" "$button_top" >"$work/rows"
        problem=$(printed_problem "$work/rows" "$presses" "$zoom")
        [[ -z $problem ]] && return 0
        sleep 0.25
    done
    fail "at $zoom %, after $presses stepped runs: $problem (screenshot: $file)"
}

keys_to() {
    local target=$1
    shift
    xdotool windowfocus --sync "$target" key --delay 30 "$@"
}

# The stepping window's pixels stand still once it has painted its last step.
steady_shot() {
    local file=$1 _
    for _ in $(seq 40); do
        import -window "$stepping" "$work/a.png" && sleep 0.2 && import -window "$stepping" "$file"
        cmp -s <(convert "$work/a.png" rgb:-) <(convert "$file" rgb:-) && return 0
    done
    fail "the stepping window never stood still"
}

start_program "$exe"
find_wine_window
geometry_of "$window"
form_before="$left $top $width $height"
keys_to "$window" F8 F8 F8 F8
find_stepping_window
for _ in $(seq 80); do
    geometry_of "$stepping"
    [[ "$width x $height" == "$stepping_width x $stepping_height" ]] && break
    sleep 0.25
done
[[ "$width x $height" == "$stepping_width x $stepping_height" ]] ||
    fail "the stepping window's client area is $width x $height"
stepping_left=$left
geometry_of "$window"
[[ "$left $top $width $height" == "$form_before" ]] ||
    fail "the form window moved or grew: $form_before, then $left $top $width $height"
((stepping_left >= left + width)) || fail "the stepping window covers the form window"
steady_shot "$shots/stepping-100.png"

keys_to "$window" F5
wait_for_blocks 1 100 "$work/finished.png"

# Ten steps of the next run on «Шаг» (at 8, 52 to 88, 80 in the window), then the stepping window
# closed as a window is. Wine without a window manager gives a window the keyboard when it is
# clicked, not when X gives it the focus.
for _ in $(seq 10); do
    xdotool mousemove --window "$stepping" 48 66 click 1
done
keys_to "$stepping" alt+F4
wait_for_blocks 2 100 "$work/closed.png"
# Gone from the screen too, a moment after the blocks show. Wine 10's X driver withdraws a shown
# window only once a window manager has said it was shown (WM_STATE), and this X server has none,
# so there the X window stays mapped although the window is hidden; that the program hid it is
# held by Windows' own view of it (IsWindowVisible) in the MSAA client's stepped run.
if [[ $(wine --version) =~ ^wine-([0-9]+) ]] && ((BASH_REMATCH[1] < 10)); then
    hidden=
    for _ in $(seq 80); do
        xdotool search --onlyvisible --name '^Ход выполнения$' >/dev/null 2>&1 || { hidden=1 && break; }
        sleep 0.25
    done
    [[ -n $hidden ]] || fail "the stepping window stayed after Alt+F4"
fi

keys_to "$window" alt+F4
wait_for_end 20
[[ $status == 0 ]] || fail "the program ended with status $status"

start_program "$exe" --zoom 200
find_wine_window
keys_to "$window" $(printf 'F8 %.0s' $(seq 40))
find_stepping_window
for _ in $(seq 80); do
    geometry_of "$stepping"
    [[ "$width x $height" == "$((2 * stepping_width)) x $((2 * stepping_height))" ]] && break
    sleep 0.25
done
[[ "$width x $height" == "$((2 * stepping_width)) x $((2 * stepping_height))" ]] ||
    fail "at 200 % the stepping window's client area is $width x $height"
steady_shot "$shots/stepping-200.png"
keys_to "$window" shift+F8
wait_for_blocks 1 200 "$work/finished-200.png"
keys_to "$window" alt+F4
wait_for_end 20
[[ $status == 0 ]] || fail "the program ended with status $status at 200 %"
echo "stepped, finished and closed at 100 and 200 %; screenshots: $shots/stepping-100.png," \
    "$shots/stepping-200.png"
