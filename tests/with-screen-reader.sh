#!/usr/bin/env bash
# Runs a command where a screen reader is running: on an X server of its own, in a D-Bus
# session of its own, with the accessibility bus up and its screen reader flag on, as a screen
# reader sets it when it starts. Qt's AT-SPI bridge goes live only there: on the offscreen
# platform, or with no screen reader, a program has no accessibility at all. Everything is
# private to the one run, so parallel runs never meet, nor do they touch a desktop's own buses.
# Usage: with-screen-reader.sh COMMAND [ARGUMENT...]
set -euo pipefail
work=$(mktemp -d)
cleanup() {
    [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../scripts/xvfb.sh"
# Wide enough for the window zoomed to 200 %.
start_xvfb -screen 0 1280x1024x24
export DISPLAY=$xvfb_display QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY QT_SCALE_FACTOR AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON \
      QT_ACCESSIBILITY NO_AT_BRIDGE
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime
# Nor does the zoom the user keeps, nor the one a run chooses.
export XDG_CONFIG_HOME=$work/config
# The bus launcher keeps the screen reader flag in GSettings: in memory, it dies with the run
# instead of turning the flag on in the user's own settings for every later session.
export GSETTINGS_BACKEND=memory

# Setting the flag starts the accessibility bus (at-spi-bus-launcher) by D-Bus activation; the
# session takes it down again when the command ends. The bus daemons' chatter about what they
# start is left out.
dbus-run-session -- bash -c '
    dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status \
        string:ScreenReaderEnabled variant:boolean:true >/dev/null
    exec "$@"' with-screen-reader "$@" \
    > >(grep --line-buffered -v -e "SpiRegistry daemon") \
    2> >(grep --line-buffered -v -e "fd limit" -e "Activating service" -e "Successfully activated" >&2)
