#!/usr/bin/env bash
# F1 as a pupil presses it, on a real X server: the program asks the desktop's handler for files
# (xdg-open, a stand-in here that writes down what it was asked) to open the handbook's page about
# the window that has the focus. The form window's page is found beside the program, as a build
# or a prefix install lays it out; a run-time error's message window's through XDG_DATA_DIRS, as
# the package lays it out for a program elsewhere. Where nothing takes the page, one line says so
# and the program goes on.
# Usage: handbook-in-xvfb.sh PROGRAM FAILING-PROGRAM WINDOW-PROBE HANDBOOK-DIR
program=$1 failing=$2 probe=$3 handbook=$4
source "$(dirname "$0")/harness.sh"

# The stand-in handler: each call's arguments as one line into a pipe that the test reads, so
# that the test waits for the call itself.
mkdir "$work/bin"
mkfifo "$work/asked"
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$*" >"$work/asked"
SCRIPT
chmod +x "$work/bin/xdg-open"
# Qt asks xdg-open only where it knows of no desktop of its own to ask.
unset BROWSER DEFAULT_BROWSER XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
      GNOME_DESKTOP_SESSION_ID
plain_path=$PATH
export PATH=$work/bin:$PATH

# What the stand-in was asked within 20 s, or nothing.
asked() {
    timeout 20 head -n 1 "$work/asked" || true
}

start_test_xvfb
start_program
wait_for_window
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers F1
url=$(asked)
[[ $url == "file://$handbook/press.html" ]] ||
    fail "F1 in the form window asked to open «$url», not file://$handbook/press.html"
[[ -s ${url#file://} ]] || fail "F1's page $url is not there"
# F8 opens the stepping window; F1 there opens the page about stepping.
xdotool key --clearmodifiers F8
stepping=$(xdotool search --sync --onlyvisible --name 'Ход выполнения' | head -n 1)
xdotool windowfocus --sync "$stepping"
xdotool key --clearmodifiers F1
url=$(asked)
[[ $url == "file://$handbook/steps.html" ]] ||
    fail "F1 in the stepping window asked to open «$url», not file://$handbook/steps.html"
[[ -s ${url#file://} ]] || fail "F1's page $url is not there"
xdotool windowfocus --sync "$window"
# The window goes on as before: a press still prints, and Ctrl+Q ends it with status 0.
xdotool key --clearmodifiers ctrl+q
wait_for_end 10
[[ $status == 0 ]] || fail "after F1 the program ended with status $status"

# No handler at all: said once, and the window stays.
PATH=$plain_path
no_handler=$(mktemp -d -p "$work")
PATH=$no_handler start_program
wait_for_window
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers F1 ctrl+q
wait_for_end 10
[[ $status == 0 ]] || fail "with nothing to open the handbook the program ended with status $status"
grep -qF "справку открыть нечем" "$work/program.log" ||
    fail "with nothing to open the handbook the program did not say so"
export PATH=$work/bin:$plain_path

# A run-time error's message window: its page, found in the data folders the package uses.
share=$(dirname "$(dirname "$(dirname "$handbook")")")
program=$failing
XDG_DATA_DIRS=$share start_program
wait_for_window
read -r button_x button_y < <("$probe" button-centre)
xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
# The report is a second window of the program's; xdotool's own --sync asks the same way.
report=
deadline=$((SECONDS + 20))
while [[ -z $report && $SECONDS -lt $deadline ]]; do
    for candidate in $(xdotool search --onlyvisible --classname array-elements 2>/dev/null); do
        [[ $candidate != "$window" ]] && report=$candidate
    done
done
[[ -n $report ]] || fail "the run-time error's message window did not appear"
xdotool windowfocus --sync "$report"
xdotool key --clearmodifiers F1
url=$(asked)
[[ $url == "file://$handbook/errors.html" ]] ||
    fail "F1 in the message window asked to open «$url», not file://$handbook/errors.html"
echo "F1 opened press.html from the form window, steps.html from the stepping window and errors.html from the message window;" \
     "with no handler it said so and went on"
