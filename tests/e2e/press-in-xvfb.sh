#!/usr/bin/env bash
# The program as a person uses it: started on a real X server, its button pressed with a real
# mouse click, its window photographed and checked, then closed as a window manager closes it.
# Usage: press-in-xvfb.sh PROGRAM WINDOW-PROBE SCREENSHOT
set -euo pipefail
program=$1 probe=$2 screenshot=$3
work=$(mktemp -d)
cleanup() {
    [[ -n ${program_pid:-} ]] && kill "$program_pid" 2>/dev/null
    [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a free display number, so parallel runs never collide.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime

"$program" 2>"$work/program.log" &
program_pid=$!
# By its class: the legacy title property that a name search reads depends on the locale.
window=$(timeout 20 xdotool search --sync --onlyvisible --classname array-elements | head -n 1) || true
if [[ -z $window ]]; then
    echo "the window did not appear; the program said:"
    cat "$work/program.log"
    exit 1
fi
# The print surface starts empty.
"$probe" blank "$window"

read -r button_x button_y < <("$probe" button-centre)
xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
"$probe" printed "$window" "$screenshot"

"$probe" close "$window"
status=0
timeout 10 tail --pid="$program_pid" -f /dev/null || { echo "the program did not end on close"; cat "$work/program.log"; exit 1; }
wait "$program_pid" || status=$?
program_pid=
[[ $status == 0 ]] || { echo "the program ended with status $status"; cat "$work/program.log"; exit 1; }
echo "pressed, printed and closed with status 0; screenshot: $screenshot"
