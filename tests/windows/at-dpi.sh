#!/usr/bin/env bash
# Runs a command with the Wine prefix's screen set to another DPI, as a Windows user sets the
# display's scale, and sets it back afterwards, however the command ends.
# Usage: at-dpi.sh DPI PREFIX COMMAND [ARGUMENT...]
set -uo pipefail
dpi=$1
export WINEPREFIX=$(realpath -m "$2") WINEDEBUG=-all
shift 2
key='HKCU\Control Panel\Desktop'
# Each change is Wine's own: its server is stopped and waited for, so the next program reads it.
set_dpi() {
    env -u DISPLAY wine reg "$@" >/dev/null
    wineserver -k 2>/dev/null
    wineserver -w
}
trap 'set_dpi delete "$key" /v LogPixels /f' EXIT
set_dpi add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f
"$@"
