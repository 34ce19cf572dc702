#!/usr/bin/env bash
# Ctrl+Q, pressed on a real X server, ends the program as closing its window does: status 0.
# Usage: quit-in-xvfb.sh PROGRAM
set -euo pipefail
program=$1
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
window=$(timeout 20 xdotool search --sync --onlyvisible --classname array-elements | head -n 1) || true
if [[ -z $window ]]; then
    echo "the window did not appear; the program said:"
    cat "$work/program.log"
    exit 1
fi
# With no window manager to do it, the test gives the window the keyboard focus, then presses
# the keys through the X server's test extension, as a keyboard would.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+q

status=0
timeout 10 tail --pid="$program_pid" -f /dev/null || { echo "the program did not end on Ctrl+Q"; cat "$work/program.log"; exit 1; }
wait "$program_pid" || status=$?
program_pid=
[[ $status == 0 ]] || { echo "the program ended with status $status"; cat "$work/program.log"; exit 1; }
echo "Ctrl+Q ended the program with status 0"
