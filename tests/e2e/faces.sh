#!/usr/bin/env bash
# The face the program prints in, chosen from what fontconfig offers: each row gives fontconfig
# only some font files. Where a face can show the program's text the window opens and a press
# prints in it, with one line naming the face when it is not Liberation Sans; where none can,
# the program says why and ends with status 4, in a message window too when some installed face
# has the Cyrillic letters to show it in.
# Usage: faces.sh PROGRAM WINDOW-PROBE
program=$1 probe=$2
source "$(dirname "$0")/harness.sh"

dejavu=/usr/share/fonts/truetype/dejavu
urw=/usr/share/fonts/opentype/urw-base35
# Liberation 2 is fonts-liberation2 in Debian 12 and fonts-liberation in Debian 13.
for liberation in /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation; do
    [[ -e $liberation/LiberationSans-Bold.ttf ]] && break
done
instead="шрифт Liberation Sans не установлен (пакет fonts-liberation2), текст печатается шрифтом"

failed=0
problem() {
    echo "$row: $*; the program said:"
    cat "$work/program.log"
    failed=1
}

# opens ROW WARNING FONT-FILE...: the window opens and prints; WARNING is all that is said.
opens() {
    row=$1 warning=$2
    shift 2
    use_only_fonts "$@"
    start_program
    wait_for_window
    # Command1 stands at 416, 304 with 121 x 33 pixels in the client area: press its middle.
    xdotool mousemove --window "$window" 476 320 click 1
    "$probe" printed "$window" "$work/printed.png" >/dev/null || problem "the press printed wrong"
    "$probe" close "$window"
    wait_for_end 10
    [[ $status == 0 ]] || problem "status $status"
    if [[ -z $warning ]]; then
        [[ ! -s $work/program.log ]] || problem "a warning"
    elif [[ $(wc -l <"$work/program.log") != 1 ]] || ! grep -qF -- "$warning" "$work/program.log"; then
        problem "not the one line «$warning»"
    fi
}

# refuses ROW TEXT BOX FONT-FILE...: status 4 and one line holding TEXT; with BOX "box", the
# same in a message window, which is closed.
refuses() {
    row=$1 text=$2 box=$3
    shift 3
    use_only_fonts "$@"
    start_program
    if [[ $box == box ]]; then
        wait_for_window
        "$probe" close "$window"
    fi
    wait_for_end 10
    [[ $status == 4 ]] || problem "status $status"
    [[ $(wc -l <"$work/program.log") == 1 ]] || problem "not one line"
    grep -qF -- "$text" "$work/program.log" || problem "no «$text»"
}

start_test_xvfb
opens "Liberation Sans among others" "" \
    "$liberation"/LiberationSans-{Regular,Bold}.ttf "$dejavu"/DejaVuSans{,-Bold}.ttf
opens "DejaVu fonts" "$instead DejaVu Sans Condensed" \
    "$dejavu"/DejaVuSans{,-Bold}.ttf "$dejavu"/DejaVuSansCondensed{,-Bold}.ttf
opens "URW fonts" "$instead Nimbus Sans" \
    "$urw"/NimbusSans-{Regular,Bold}.otf "$dejavu"/DejaVuSans{,-Bold}.ttf
refuses "too wide" "DejaVu Sans: самая широкая строка" box "$dejavu"/DejaVuSans{,-Bold}.ttf
refuses "against the stored width" "из 553 пикс." box "$dejavu"/DejaVuSans{,-Bold}.ttf
refuses "no Cyrillic" "DejaVu Math TeX Gyre: нет кириллицы" no-box "$dejavu"/DejaVuMathTeXGyre.ttf
refuses "no font at all" "нет шрифта, которым можно показать текст программы" no-box
exit $failed
