#!/usr/bin/env bash
# The Windows program as a person uses it, under Wine on a real X server: found by its title, its
# button pressed with a real mouse click, its six lines read back from a screenshot, then closed
# with Alt+F4 as on Windows, and expected to end with exit status 0.
# Usage: press-in-wine.sh PROGRAM WINE-PREFIX SCREENSHOT
exe=$1 screenshot=$3
source "$(dirname "$0")/harness.sh"

source "$(dirname "$0")/../windows/wine-harness.sh"
use_wine_prefix "$2"
# The title is Cyrillic: the X side reads and matches it as UTF-8 whatever the caller's locale.
export LC_ALL=C.UTF-8
title='Работа с элементами массива'

start_test_xvfb
started=$(date +%s%N)
program=wine
start_program "$exe"
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || true
[[ -n $window ]] || fail "no window titled «$title» appeared"
shown=$(date +%s%N)

# The client area's size and the button's middle in pixels at 96 dpi, 15 twips to the pixel, as
# the program's own description gives them.
read -r client_width client_height button_x button_y < <(
    LC_ALL=C awk -F' *= *' '
        /^\[/ { object = $0 }
        object == "[Form1]" && $1 == "client-width" { cw = $2 }
        object == "[Form1]" && $1 == "client-height" { ch = $2 }
        object == "[Command1]" { v[$1] = $2 }
        END { printf "%.0f %.0f %d %d\n", cw / 15, ch / 15,
                     (v["left"] + v["width"] / 2) / 15, (v["top"] + v["height"] / 2) / 15 }
    ' "$(dirname "$0")/../../form/Form1.description")

# With no window manager to frame it, the X window Wine maps is exactly the client area.
read -r width height < <(xwininfo -id "$window" |
    awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')
[[ "$width x $height" == "$client_width x $client_height" ]] ||
    fail "the client area is $width x $height, not $client_width x $client_height"

# Rows of the client area above the button, each as the set of output colours whose solid
# pixels it holds: r red, b blue, m magenta, k black. Anti-aliased glyph edges never match a
# pure colour, so only glyph stems count.
row_colours() {
    import -window "$window" "$1" || fail "no screenshot of the window"
    convert "$1" -crop 553x300+0+0 +repage -depth 8 txt:- | awk -F'[,: ]+' '
        /^#/ { next }
        { y = $2; seen[y] = seen[y] "" }
        /#FF0000/ { seen[y] = seen[y] "r" } /#0000FF/ { seen[y] = seen[y] "b" }
        /#FF00FF/ { seen[y] = seen[y] "m" } /#000000/ { seen[y] = seen[y] "k" }
        /#FF0000|#0000FF|#FF00FF|#000000/ { if (!(y in left) || $1 < left[y]) left[y] = $1 }
        END {
            for (y = 0; y < 300; ++y) {
                s = seen[y]; c = ""
                if (s ~ /r/) c = c "r"; if (s ~ /b/) c = c "b"
                if (s ~ /m/) c = c "m"; if (s ~ /k/) c = c "k"
                print y, (c == "" ? "-" : c), (y in left ? left[y] : -1)
            }
        }'
}

# What one press prints, as bands of rows: line 1 red alone and starting at the top left (its
# first solid pixel is a minus sign's or a digit's stem, past the leading space), line 2 blue and
# magenta (fifteen elements all of one parity would take 1 chance in 16384), then four lines of
# black alone, each band apart from the next.
printed_problem() {
    awk '
        $2 == "-" { gap = 1; next }
        {
            if (first_top == "") { first_top = $1; first_left = $3 }
            kind = ($2 == "r") ? "red" : ($2 ~ /^[bm]+$/) ? "parity" : ($2 == "k") ? "black" : "mixed " $2
            if (kind != last || gap) { bands = bands " " kind; last = kind }
            if (kind == "parity") { if ($2 ~ /b/) blue = 1; if ($2 ~ /m/) magenta = 1 }
            gap = 0
        }
        END {
            if (bands != " red parity black black black black") { print "bands of rows:" bands; exit }
            if (first_top > 20 || first_left > 20) { print "line 1 starts at " first_left ", " first_top; exit }
            if (!blue || !magenta) print "line 2 is not blue and magenta"
        }' "$1"
}

# A window just mapped may not be painted yet, and unpainted is black: the client area must come
# to show its blank paper before the press.
for _ in $(seq 40); do
    row_colours "$work/before.png" >"$work/before.rows"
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
    row_colours "$screenshot" >"$work/after.rows"
    grep -qv ' - ' "$work/after.rows" && break
    sleep 0.25
done
problem=$(printed_problem "$work/after.rows")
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
