#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, once for a build folder: it takes Wine ten
# seconds or more, and a test that made it on the way would seem to hang.
# Usage: make-wine-prefix.sh PREFIX
set -euo pipefail
export WINEPREFIX=$(realpath -m "$1") WINEDEBUG=-all
# Written last: a prefix without it was left half made, and is made again.
ready=$WINEPREFIX/made-for-tests
if [[ -f $ready ]]; then
    exit 0
fi
rm -rf "$WINEPREFIX"
# No display: nothing to show while the prefix is made, and none to find on a CI machine.
# Neither Mono nor Gecko: the program needs no .NET and no HTML, and nothing may be downloaded.
start=$(date +%s%N)
env -u DISPLAY WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot --init
# The window tests' windows are Wine's own to frame, not a window manager's: Xvfb has none,
# and Wine would wait two seconds for one to let go of every window it hides or destroys.
env -u DISPLAY wine reg add 'HKCU\Software\Wine\AppDefaults\win32WindowTests.exe\X11 Driver' \
    /v Managed /d N /f >/dev/null
wineserver -k 2>/dev/null || true
wineserver -w
touch "$ready"
echo "Wine prefix made in $((($(date +%s%N) - start) / 1000000)) ms: $WINEPREFIX"
