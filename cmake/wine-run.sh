#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, then stops that prefix's Wine server and
# waits until it is gone, so that the next program starts a server of its own: one that is still
# shutting down can take a new client and never map its windows.
# Usage: wine-run.sh PREFIX PROGRAM [ARGUMENT...]
set -uo pipefail
export WINEPREFIX=$(realpath -m "$1")
shift
export WINEDEBUG=-all
status=0
wine "$@" || status=$?
wineserver -k 2>/dev/null
wineserver -w
exit "$status"
