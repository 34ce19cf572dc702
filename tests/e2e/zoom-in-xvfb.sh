#!/usr/bin/env bash
# The zoom as a teacher at a projector uses it: real X key presses zoom the window, a press then
# prints at the zoomed size, read back from the screen; the zoom chosen is kept for the next start
# under a private configuration folder, --zoom sets one start's zoom without keeping it, a broken
# kept value gives 100 % and a warning, and a step too large for the screen gives the largest
# that fits, moved back inside where it would grow past the screen's edge.
# Usage: zoom-in-xvfb.sh PROGRAM WINDOW-PROBE SCREENSHOT-FOLDER
program=$1 probe=$2 screenshots=$3
source "$(dirname "$0")/harness.sh"
kept=$XDG_CONFIG_HOME/array-elements/zoom

# The window's size as the X server has it, once it is `expected` ("WxH"), within 10 s.
wait_for_size() {
    local expected=$1 size=
    for _ in $(seq 200); do
        size=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }')
        [[ $size == "$expected" ]] && return 0
        # The X server's answer is the wait; this only keeps the loop from spinning.
        sleep 0.05
    done
    fail "the window is $size, not $expected"
}

press_and_read() {
    local zoom=$1 name=$2 x y
    read -r x y < <("$probe" button-centre "$zoom")
    xdotool mousemove --window "$window" "$x" "$y" click 1
    "$probe" printed "$window" "$screenshots/$name.png" "$zoom" ||
        fail "the press at $zoom % did not print as it should"
}

close_program() {
    "$probe" close "$window"
    wait_for_end 10
    [[ $status == 0 ]] || fail "the program ended with status $status"
    [[ ! -s $work/program.log ]] || fail "the program wrote on standard error"
}

mkdir -p "$screenshots"
# 400 % is 2212 x 1400: the screen holds it.
start_test_xvfb -screen 0 2560x1600x24

start_program
wait_for_window
wait_for_size 553x350
# Up from 100 % by the three plus keys: 125, 150, 200.
xdotool key --window "$window" ctrl+plus ctrl+equal ctrl+KP_Add
wait_for_size 1106x700
press_and_read 200 zoom-200
[[ $(cat "$kept") == 200 ]] || fail "200 % is not kept: $(cat "$kept" 2>&1)"
close_program

# Kept across a restart; down a step by the keypad's minus.
start_program
wait_for_window
wait_for_size 1106x700
xdotool key --window "$window" ctrl+KP_Subtract
wait_for_size 830x525
press_and_read 150 zoom-150
close_program
[[ $(cat "$kept") == 150 ]] || fail "150 % is not kept: $(cat "$kept" 2>&1)"

# --zoom for one start: not kept, unless the keys then change it.
start_program --zoom 400%
wait_for_window
wait_for_size 2212x1400
press_and_read 400 zoom-400
close_program
[[ $(cat "$kept") == 150 ]] || fail "--zoom 400 overwrote the kept 150 %"
start_program --zoom 100
wait_for_window
wait_for_size 553x350
press_and_read 100 zoom-100
xdotool key --window "$window" ctrl+minus ctrl+plus
wait_for_size 691x438
close_program
[[ $(cat "$kept") == 125 ]] || fail "the zoom the keys chose after --zoom is not kept"

# A broken kept value: 100 %, one warning, the start goes on.
printf 'huge\n' >"$kept"
start_program
wait_for_window
wait_for_size 553x350
[[ $(wc -l <"$work/program.log") == 1 ]] &&
    grep -q '^array-elements: .*«huge.*окно открыто в масштабе 100 %$' "$work/program.log" ||
    fail "the broken kept zoom was not said in one line"
: >"$work/program.log"
press_and_read 100 zoom-broken-kept
close_program

# A FIFO where the zoom is kept: the window opens at once, at 100 %, with one warning, where a
# read of it would wait for a writer that never comes.
rm -f "$kept" && mkfifo "$kept"
start_program
wait_for_window
wait_for_size 553x350
[[ $(wc -l <"$work/program.log") == 1 ]] &&
    grep -q '^array-elements: .*не обычный файл.*окно открыто в масштабе 100 %$' "$work/program.log" ||
    fail "the FIFO where the zoom is kept was not said in one line: $(cat "$work/program.log")"
close_program_warned() {
    "$probe" close "$window"
    wait_for_end 10
    [[ $status == 0 ]] || fail "the program ended with status $status"
}
close_program_warned

# A link where the zoom is kept is neither followed nor replaced: 100 %, a warning, and a zoom
# key's choice is not written through it either, with a warning of its own.
rm -f "$kept" && printf '200\n' >"$work/link-target" && ln -s "$work/link-target" "$kept"
start_program
wait_for_window
wait_for_size 553x350
xdotool key --window "$window" ctrl+plus
wait_for_size 691x438
close_program_warned
[[ -L $kept && $(cat "$work/link-target") == 200 ]] || fail "the link or what it points at changed"
[[ $(wc -l <"$work/program.log") == 2 ]] &&
    grep -q 'символическая ссылка.*окно открыто в масштабе 100 %$' "$work/program.log" &&
    grep -q '^array-elements: масштаб 125 % не сохранить в .*символическая ссылка' "$work/program.log" ||
    fail "the link where the zoom is kept was not said once each way: $(cat "$work/program.log")"
rm -f "$kept"

# A configuration folder that cannot be written: the zoom still changes, one warning.
rm -rf "$XDG_CONFIG_HOME" && touch "$XDG_CONFIG_HOME"
start_program
wait_for_window
xdotool key --window "$window" ctrl+plus ctrl+plus
wait_for_size 830x525
"$probe" close "$window"
wait_for_end 10
[[ $status == 0 && $(wc -l <"$work/program.log") == 1 ]] ||
    fail "an unwritable configuration folder: status $status, $(wc -l <"$work/program.log") lines"

# On a screen of 1280 x 1024, 250 % (1382 pixels wide) would not fit: 200 % does.
start_test_xvfb -screen 0 1280x1024x24
rm -f "$XDG_CONFIG_HOME"
start_program --zoom 400
wait_for_window
wait_for_size 1106x700
# Asked for by name, the zoom it could not open at is said, as on Windows.
[[ $(wc -l <"$work/program.log") == 1 ]] &&
    grep -q '^array-elements: в масштабе 400 % окно не поместится на экране, оно открыто в масштабе 200 %$' \
        "$work/program.log" || fail "--zoom 400 on a small screen was not said in one line"
: >"$work/program.log"
xdotool key --window "$window" ctrl+plus
press_and_read 200 zoom-small-screen
wait_for_size 1106x700
close_program

# A window that would grow past the screen's edge is moved back inside.
start_program --zoom 100
wait_for_window
xdotool windowmove --sync "$window" 700 650
xdotool key --window "$window" ctrl+plus
wait_for_size 691x438
for _ in $(seq 200); do
    read -r x y < <(xdotool getwindowgeometry "$window" | awk -F '[ ,]+' '/Position:/ { print $3, $4 }')
    ((x + 691 <= 1280 && y + 438 <= 1024)) && break
    sleep 0.05
done
((x + 691 <= 1280 && y + 438 <= 1024)) || fail "zoomed at 700, 650 the window went to $x, $y, past the screen"
close_program
echo "zoomed by keys to 200 and 150 %, kept across restarts, --zoom 400 and 100 for one start," \
    "a broken kept value, a FIFO, a link and an unwritable folder at 100 %, 200 % on a small" \
    "screen;" \
    "screenshots in $screenshots"
