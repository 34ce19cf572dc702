#!/usr/bin/env bash
# The Windows program zoomed as a person zooms it, under Wine on a real X server: Ctrl with = and
# with the keypad's + typed into its window, a real click on the button where it has grown to,
# and the printed lines read back from screenshots at 100, 150, 200 and 400 %, those printed
# before a zoom drawn again at the new size. The zoom chosen is kept in the user's registry (the
# test prefix's) for the next start; --zoom sets it for one start; a value broken on purpose
# gives 100 % and a warning, and the program still starts and ends with status 0. Prints how
# long a zoom key takes to show the window at its new size.
# Usage: zoom-in-wine.sh PROGRAM WINE-PREFIX SCREENSHOT-FOLDER
exe=$1 shots=$3
source "$(dirname "$0")/harness.sh"

source "$(dirname "$0")/../windows/wine-harness.sh"
use_wine_prefix "$2"
mkdir -p "$shots"

stored_zoom() {
    wine_registry query "$zoom_key" /v Zoom | awk '$1 == "Zoom" { print $2 "/" $3 }' | tr -d '\r'
}
# Whatever happens, the next test's program opens at 100 %.
trap 'forget_zoom; end_wine' EXIT

# 400 % is 2212 x 1400 in its frame.
start_test_xvfb -screen 0 2400x1600x24
program=wine

start_at() {
    start_program "$exe" "$@"
    find_wine_window
}

# Until the window shows PRESSES presses at ZOOM per cent, for up to 20 s; the screenshot goes
# to FILE. Sets shot_taken to when the screenshot that showed them was begun (in ns).
wait_for_printed() {
    local presses=$1 zoom=$2 file=$3 _
    client_layout "$zoom"
    wait_for_size "$client_width" "$client_height"
    for _ in $(seq 80); do
        shot_taken=$(date +%s%N)
        row_colours "$file" "$client_width" "$button_top" >"$work/rows"
        problem=$(printed_problem "$work/rows" "$presses" "$zoom")
        [[ -z $problem ]] && return 0
        sleep 0.25
    done
    fail "at $zoom %, after $presses presses: $problem (screenshot: $file)"
}

press() {
    xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
}

# Ms from the key to the X window at the size of ZOOM, and to its PRESSES presses painted at
# that size: by the time the first screenshot that showed them was begun.
timed_key() {
    local keys=$1 presses=$2 zoom=$3 file=$4 before sized _
    client_layout "$zoom"
    xdotool windowfocus --sync "$window"
    before=$(date +%s%N)
    xdotool key $keys
    for _ in $(seq 1000); do
        window_size
        [[ "$width x $height" == "$client_width x $client_height" ]] && break
        sleep 0.02
    done
    sized=$(date +%s%N)
    wait_for_printed "$presses" "$zoom" "$file"
    echo "$(((sized - before) / 1000000)) ms to its size, painted by" \
        "$(((shot_taken - before) / 1000000)) ms"
}

close_window() {
    xdotool windowfocus --sync "$window" key alt+F4
    wait_for_end 20
    [[ $status == 0 ]] || fail "the program ended with status $status"
}

# 100 %, then 150 % by the main keyboard's = and the keypad's +: what was printed is drawn
# again larger, and a press prints below it at that size.
start_at
client_layout 100
wait_for_size "$client_width" "$client_height"
press
wait_for_printed 1 100 "$shots/zoom-100.png"
xdotool windowfocus --sync "$window" key ctrl+equal
wait_for_printed 1 125 "$work/zoom-125.png"
xdotool windowfocus --sync "$window" key ctrl+KP_Add
wait_for_printed 1 150 "$shots/zoom-150.png"
press
wait_for_printed 2 150 "$work/zoom-150-twice.png"
to200=$(timed_key ctrl+equal 2 200 "$shots/zoom-200.png")
close_window
[[ $(stored_zoom) == REG_SZ/200 ]] || fail "the registry keeps «$(stored_zoom)», not 200 as text"

# The next start opens at the zoom kept.
start_at
client_layout 200
wait_for_size "$client_width" "$client_height"
close_window

# --zoom for one start, then Ctrl+= to 400 %.
start_at --zoom 300%
client_layout 300
wait_for_size "$client_width" "$client_height"
press
wait_for_printed 1 300 "$work/zoom-300.png"
to400=$(timed_key ctrl+equal 1 400 "$shots/zoom-400.png")
close_window
[[ $(stored_zoom) == REG_SZ/400 ]] || fail "the registry keeps «$(stored_zoom)» after Ctrl+= to 400 %"

# A value broken on purpose: the normal size, one warning, and the program as ever.
wine_registry add "$zoom_key" /v Zoom /t REG_SZ /d 'huge' /f >/dev/null
start_at
client_layout 100
wait_for_size "$client_width" "$client_height"
press
wait_for_printed 1 100 "$work/zoom-broken.png"
close_window
grep -q 'не масштаб, а «huge» (масштаб бывает .*); окно открыто в масштабе 100 %' "$work/program.log" ||
    fail "no warning of the broken value"

echo "Ctrl+= to 200 %: $to200; to 400 %: $to400; screenshots: $shots/zoom-{100,150,200,400}.png"
