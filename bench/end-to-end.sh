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
# Every desktop session has a session bus, and Qt connects to it at start-up. Without one, libdbus
# would start a bus through dbus-launch in each Qt program, milliseconds of start-up that no
# desktop user pays; so the three run on a private bus of their own, as in a session.
if [[ -z ${END_TO_END_BUS:-} ]]; then
    END_TO_END_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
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

source "$(dirname "$0")/../scripts/xvfb.sh"
# A black root window (-br) is never taken for a painted button.
start_bench_xvfb() {
    start_xvfb -screen 0 "${1}x24" -br
    xvfb_pids+=("$xvfb_pid")
    display=$xvfb_display
}

unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime

programs=(--ours "$build/window/array-elements" --bare "$build/bench/bare-window"
          --floor "$build/bench/floor-window")
start_bench_xvfb "$screen"
DISPLAY=$display "$build/bench/press-latency" "${programs[@]}" "${options[@]}"

if ((resize_memory)); then
    start_bench_xvfb 7680x8640
    DISPLAY=$display "$build/bench/press-latency" "${programs[@]}" \
        --no-timing --resize 7680x8640
fi
