#!/usr/bin/env bash
# The program, a bare Qt window, the same window on Qt Gui alone and the plain Xlib + Xft floor,
# timed end to end on an X server of their own (press-latency says what is measured); never run
# as a test.
# Usage: bench/end-to-end.sh BUILD-DIR [--screen WxH] [--resize-memory] [--desktop NAME]
#                           [--session] [--no-xvfb] [--steps N [--steps-screen WxH]]
#                           [PRESS-LATENCY OPTIONS]
#   --screen WxH      the screen of the timing run (1024x768); a taller one keeps more presses
#                     in sight
#   --resize-memory   also: resident memory through a resize to 7680x8640 and back, on a second
#                     X server whose screen is that large
#   --desktop NAME    the X server's programs believe they run in the desktop NAME (GNOME, KDE):
#                     XDG_CURRENT_DESKTOP, which is what Qt reads to choose its desktop theme
#   --session         also: start-up and memory in a real, headless GNOME Shell session, natively
#                     on Wayland and through XWayland (session-start.py says what is measured)
#   --no-xvfb         only the session
#   --steps N         also: ours alone stepped through a press with F8 in N fresh processes, with
#                     F5 and presses beside the steps, on a second X server whose screen has room
#                     for the stepping window beside the form (--steps-screen, 1920x1080); with
#                     --no-timing and no --memory-presses, only that
# Any other option goes to press-latency, e.g. --starts 15, --memory-presses 100000, and --also
# NAME=PATH to session-start.py too.
set -euo pipefail
# Every desktop session has a session bus, and Qt connects to it at start-up. Without one, libdbus
# would start a bus through dbus-launch in each Qt program, milliseconds of start-up that no
# desktop user pays; so the three run on a private bus of their own, as in a session.
if [[ -z ${END_TO_END_BUS:-} ]]; then
    END_TO_END_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
build=$(cd "$1" && pwd)
shift
screen=1024x768 resize_memory=0 desktop= session=0 xvfb=1 starts=9 also=() options=()
steps=0 steps_screen=1920x1080 timing=1 memory_presses=0
# What press-latency takes that the steps' run takes too.
step_options=()
while (($#)); do
    case $1 in
    --screen) screen=$2; shift 2 ;;
    --resize-memory) resize_memory=1; shift ;;
    --desktop) desktop=$2; shift 2 ;;
    --session) session=1; shift ;;
    --no-xvfb) xvfb=0 session=1; shift ;;
    --starts) starts=$2; options+=("$1" "$2"); shift 2 ;;
    --also) also+=("$2"); options+=("$1" "$2"); shift 2 ;;
    --steps) steps=$2; shift 2 ;;
    --steps-screen) steps_screen=$2; shift 2 ;;
    --no-timing) timing=0; options+=("$1"); shift ;;
    --memory-presses) memory_presses=$2; options+=("$1" "$2"); shift 2 ;;
    --idle-ms | --gap-ms | --hold-ms) options+=("$1" "$2"); step_options+=("$1" "$2"); shift 2 ;;
    --trace | --keep-output) options+=("$1"); step_options+=("$1"); shift ;;
    *) options+=("$1"); shift ;;
    esac
done
work=$(mktemp -d)
xvfb_pids=()
source "$(dirname "$0")/../scripts/gnome-session.sh"
cleanup() {
    for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    end_gnome_session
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
unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION XDG_SESSION_TYPE QT_QPA_PLATFORMTHEME
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime

programs=(--ours "$build/window/array-elements" --bare "$build/bench/bare-window"
          --floor "$build/bench/floor-window" --gui "$build/bench/gui-window")
# Only the steps were asked for: the first run would have nothing to do.
if ((steps > 0 && !timing && memory_presses == 0)); then
    xvfb=0
fi
if ((xvfb)); then
    start_bench_xvfb "$screen"
    echo "On Xvfb${desktop:+, with XDG_CURRENT_DESKTOP=$desktop}:"
    env DISPLAY="$display" QT_QPA_PLATFORM=xcb ${desktop:+"XDG_CURRENT_DESKTOP=$desktop"} \
        "$build/bench/press-latency" "${programs[@]}" "${options[@]}"
fi

if ((session)); then
    start_gnome_session
    echo "In a GNOME Shell $(gnome-shell --version | grep -o '[0-9.]*$') session, headless:"
    "$(dirname "$0")/session-start.py" "$gnome_log" "$starts" \
        ours="$build/window/array-elements" bare="$build/bench/bare-window" \
        floor="$build/bench/floor-window" gui="$build/bench/gui-window" "${also[@]}"
    end_gnome_session
fi

if ((resize_memory)); then
    start_bench_xvfb 7680x8640
    DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bench/press-latency" "${programs[@]}" \
        --no-timing --resize 7680x8640
fi

if ((steps > 0)); then
    start_bench_xvfb "$steps_screen"
    echo "Stepping, on Xvfb ${steps_screen}${desktop:+, with XDG_CURRENT_DESKTOP=$desktop}:"
    env DISPLAY="$display" QT_QPA_PLATFORM=xcb ${desktop:+"XDG_CURRENT_DESKTOP=$desktop"} \
        "$build/bench/press-latency" --ours "$build/window/array-elements" --no-timing \
        --steps "$steps" "${step_options[@]}"
fi
