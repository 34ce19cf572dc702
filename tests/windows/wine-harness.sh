# Sourced by the end-to-end tests that run the Windows program under Wine, after
# tests/e2e/harness.sh: the given Wine prefix, quiet, and at the end the program and the Wine
# server stopped before the harness's own servers; and the window's printed lines read back from
# screenshots.
#
#   use_wine_prefix PREFIX         and no zoom kept in it (see forget_zoom)
#   find_wine_window               sets $window to the program's window, found by its title
#   wine_registry ARGUMENT...      Wine's reg with these arguments
#   forget_zoom                    the zoom kept in the registry gone
#   client_layout ZOOM             sets client_width, client_height, button_x, button_y (its
#                                  middle) and button_top, in pixels at 96 dpi times ZOOM per cent
#   window_size                    sets width and height of the X window $window
#   wait_for_size WIDTH HEIGHT     until $window is that large, for up to 20 s
#   row_colours FILE WIDTH HEIGHT  a screenshot of $window into FILE, and for each of its top
#                                  HEIGHT rows, WIDTH wide: the row, its output colours, and
#                                  for a row with red the column where red starts (else -1)
#   printed_problem ROWS PRESSES ZOOM   what is wrong with ROWS as PRESSES presses printed at
#                                  ZOOM per cent; nothing when all is right
use_wine_prefix() {
    export WINEPREFIX=$(realpath -m "$1") WINEDEBUG=-all
    # Wine names the window to X by the locale: without a UTF-8 one (CI's environment has none)
    # xdotool finds no window by its Cyrillic title.
    export LC_ALL=C.UTF-8
    trap end_wine EXIT
    # The program opens at the zoom the user last chose: the tests' user has chosen none.
    forget_zoom
}

zoom_key='HKCU\Software\array-elements'
title='Работа с элементами массива'

# While a new prefix settles, Wine maps and destroys windows of its own beside the program's, and
# xdotool's search ends outright (an X BadWindow error, status 1) when a window it is looking at
# goes meanwhile: so the search is made again until the program's window is found and still
# there, or the program ends, or 30 s have gone.
find_wine_window() {
    window=
    local deadline=$((SECONDS + 30)) search ended code said=
    while ((SECONDS < deadline)); do
        # At least a second: timeout 0 would wait for ever.
        timeout $((deadline - SECONDS > 0 ? deadline - SECONDS : 1)) xdotool search --sync --onlyvisible --name "^$title\$" \
            >"$work/wine-window" 2>"$work/wine-window.log" &
        search=$!
        ended=
        # Whichever comes first: the search's end, or the program's.
        wait -n -p ended "$search" ${program_pid:+"$program_pid"}
        code=$?
        if [[ -n $program_pid && $ended == "$program_pid" ]]; then
            kill "$search" 2>/dev/null
            program_pid=
            fail "the program ended with status $code before its window appeared"
        fi
        window=$(head -n 1 "$work/wine-window")
        if [[ -n $window ]] && xwininfo -id "$window" >/dev/null 2>&1; then
            return 0
        fi
        said=$(tr '\n' ' ' <"$work/wine-window.log")
        # A search that failed at once is made again a moment later, not in a busy loop.
        sleep 0.1
    done
    fail "no window titled «$title» appeared in 30 s${said:+ (xdotool: $said)}"
}

# Wine's registry through its own reg, with no display; its server is stopped and waited for
# afterwards, since a session begun without a display has none for the program's window either.
wine_registry() {
    env -u DISPLAY wine reg "$@" 2>/dev/null
    local status=$?
    wineserver -k 2>/dev/null
    wineserver -w
    return $status
}

forget_zoom() {
    wine_registry delete "$zoom_key" /f >/dev/null
}

end_wine() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
    # Without the wait, the next Wine program can meet a server still shutting down, which takes
    # the new client and never maps its window.
    wineserver -k 2>/dev/null || true
    wineserver -w
    end_harness
}

# With no window manager to frame it, the X window Wine maps is exactly the client area.
window_size() {
    read -r width height < <(xwininfo -id "$window" |
        awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')
}

wait_for_size() {
    local _
    for _ in $(seq 80); do
        window_size
        [[ "$width x $height" == "$1 x $2" ]] && return 0
        sleep 0.25
    done
    fail "the client area is $width x $height, not $1 x $2"
}

# As the program's own description gives them: twips, 15 to the pixel at 96 dpi.
client_layout() {
    read -r client_width client_height button_x button_y button_top < <(
        LC_ALL=C awk -F' *= *' -v zoom="$1" '
            function px(twips) { return int(twips * zoom / 1500 + 0.5) }
            /^\[/ { object = $0 }
            object == "[Form1]" && $1 == "client-width" { cw = $2 }
            object == "[Form1]" && $1 == "client-height" { ch = $2 }
            object == "[Command1]" { v[$1] = $2 }
            END { print px(cw), px(ch), px(v["left"] + v["width"] / 2),
                        px(v["top"] + v["height"] / 2), px(v["top"]) }
        ' "$(dirname "${BASH_SOURCE[0]}")/../../form/Form1.description")
}

# Each row as the set of output colours whose solid pixels it holds: r red, b blue, m magenta,
# k black. Anti-aliased glyph edges never match a pure colour, so only glyph stems count. Each
# colour's pixels are made a white mask on black and the mask scaled to one column, which is
# not black where a row holds any: ImageMagick's own loops, fast enough for a 400 % window.
row_colours() {
    import -window "$window" "$1" || fail "no screenshot of the window"
    local colour masks=() mask='-fill #010203 -opaque COLOUR -fill black +opaque #010203 -fill white -opaque #010203'
    for colour in '#FF0000' '#0000FF' '#FF00FF' '#000000'; do
        masks+=('(' mpr:shot ${mask//COLOUR/$colour} -scale "1x$3!" ')')
    done
    # Where line 1's red starts: the red mask's bounding box.
    local red_left
    red_left=$(convert "$1" -crop "$2x$3+0+0" +repage ${mask//COLOUR/#FF0000} -format '%@' info: |
        sed -nE 's/^[0-9]+x[0-9]+\+([0-9]+)\+[0-9]+$/\1/p')
    convert "$1" -crop "$2x$3+0+0" +repage -write mpr:shot +delete "${masks[@]}" +append \
        -depth 16 txt:- | awk -F'[,: ]+' -v rows="$3" -v red_left="${red_left:--1}" '
        /^#/ { next }
        $0 !~ /#000000000000/ { seen[$2] = seen[$2] substr("rbmk", $1 + 1, 1) }
        END {
            for (y = 0; y < rows; ++y) {
                s = seen[y]; c = ""
                if (s ~ /r/) c = c "r"; if (s ~ /b/) c = c "b"
                if (s ~ /m/) c = c "m"; if (s ~ /k/) c = c "k"
                print y, (c == "" ? "-" : c), (s ~ /r/ ? red_left : -1)
            }
        }'
}

# What each press prints, as bands of rows: line 1 red alone and starting at the top left (its
# first solid pixel is a minus sign's or a digit's stem, past the leading space), line 2 blue and
# magenta (fifteen elements all of one parity would take 1 chance in 16384), then four lines of
# black alone, each band apart from the next; and each band about as tall as the zoom makes it.
printed_problem() {
    awk -v presses="$2" -v zoom="$3" '
        function close_band() {
            if (band_top != "") {
                tall = band_bottom - band_top + 1
                if (tall > tallest) tallest = tall
            }
        }
        $2 == "-" { gap = 1; next }
        {
            if (first_top == "") { first_top = $1; first_left = $3 }
            kind = ($2 == "r") ? "red" : ($2 ~ /^[bm]+$/) ? "parity" : ($2 == "k") ? "black" : "mixed " $2
            if (kind != last || gap) { close_band(); bands = bands " " kind; last = kind; band_top = $1 }
            band_bottom = $1
            if (kind == "parity") { if ($2 ~ /b/) blue = 1; if ($2 ~ /m/) magenta = 1 }
            gap = 0
        }
        END {
            close_band()
            for (press = 0; press < presses; ++press) expected = expected " red parity black black black black"
            if (bands != expected) { print "bands of rows:" bands; exit }
            limit = 20 * zoom / 100
            if (first_top > limit || first_left > limit) { print "line 1 starts at " first_left ", " first_top; exit }
            if (!blue || !magenta) { print "line 2 is not blue and magenta"; exit }
            # Bold 14 pt stands about 13 pixels tall at 96 dpi, 17 with a descender.
            if (tallest < 11 * zoom / 100 || tallest > 19 * zoom / 100) print "the tallest band is " tallest " rows"
        }' "$1"
}
