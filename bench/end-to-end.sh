#!/usr/bin/env bash
# The program, a bare Qt window and the plain Xlib + Xft floor, timed end to end on an X server
# of their own (press-latency says what is measured); never run as a test.
# Usage: bench/end-to-end.sh BUILD-DIR [--screen WxH] [--resize-memory] [PRESS-LATENCY OPTIONS]
#   --screen WxH      the screen of the timing run (1024x768); a taller one keeps more presses
#                     in sight
#   --resize-memory   also: resident memory through a resize to 7680x8640 and back, on a second
#                     X server whose screen is that large
# Any other option goes to press-latency, e.g. --starts 15, --memory-presses 100000.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
screen=1024x768 resize_memory=0 options=()
while (($#)); do
    case $1 in
    --screen) screen=$2; shift 2 ;;
    --resize-memory) resize_memory=1; shift ;;
    *) options+=("$1"); shift ;;
    esac
done
work=$(mktemp -d)
xvfb_pids=()
cleanup() {
    for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Starts an Xvfb with this screen and sets display to it; -displayfd picks a free display, so
# runs never collide. A black root window (-br) is never taken for a painted button.
start_xvfb() {
    local size=$1 out=$work/display.$1
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -br 3>"$out" >/dev/null \
        2>"$work/xvfb.log" &
    xvfb_pids+=($!)
    for _ in $(seq 200); do [[ -s $out ]] && break; sleep 0.05; done
    [[ -s $out ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
    display=:$(cat "$out")
}

unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime

programs=(--ours "$build/window/array-elements" --bare "$build/bench/bare-window"
          --floor "$build/bench/floor-window")
start_xvfb "$screen"
DISPLAY=$display "$build/bench/press-latency" "${programs[@]}" "${options[@]}"

if ((resize_memory)); then
    start_xvfb 7680x8640
    DISPLAY=$display "$build/bench/press-latency" "${programs[@]}" \
        --no-timing --resize 7680x8640
fi
