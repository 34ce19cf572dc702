#!/usr/bin/env bash
# The program read by a screen reader's library over AT-SPI (see screen-reader.py), on an X
# server and a D-Bus session bus of its own, so that parallel runs never meet.
# Usage: screen-reader.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
cleanup() {
    [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd picks a free display number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=:$(cat "$work/display")
# Only the private buses: never a desktop's accessibility bus, whatever the environment says.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR AT_SPI_BUS_ADDRESS \
      QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY NO_AT_BRIDGE
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime

# The session bus starts the accessibility bus on demand and takes it down with it.
dbus-run-session -- /usr/bin/python3 "$here/screen-reader.py" "$program" "$work" 2>"$work/session.log" \
    || { status=$?; grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' \
             -e 'SpiRegistry daemon' "$work/session.log" >&2 || true; exit "$status"; }
