#!/usr/bin/env bash
# Runs a command with an X server of its own (scripts/xvfb.sh), so that runs side by side never
# meet. Its screen is taller than any client area may grow, so that the window's own limit is
# what stops it, not the screen's.
# Usage: with-xvfb.sh COMMAND [ARGUMENT...]
set -uo pipefail
work=$(mktemp -d)
trap '[[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb -screen 0 1280x9000x24 || exit 1
DISPLAY=$xvfb_display "$@"
