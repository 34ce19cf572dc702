#!/usr/bin/env bash
# Runs a command with an X server of its own: a fresh Xvfb on a display number it picks itself,
# so that runs side by side never meet. Its screen is taller than any client area may grow, so
# that the window's own limit is what stops it, not the screen's.
# Usage: with-xvfb.sh COMMAND [ARGUMENT...]
set -uo pipefail
work=$(mktemp -d)
trap '[[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x9000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=:$(cat "$work/display") "$@"
