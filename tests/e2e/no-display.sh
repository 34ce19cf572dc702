#!/usr/bin/env bash
# Started where no display can be reached, the program says so in one line and exits with
# status 1: no abort, no core dump, no screen of plugin advice.
# Usage: no-display.sh PROGRAM
set -uo pipefail
program=$1
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
failed=0
for display in ":9999" ""; do
    errors=$(mktemp)
    DISPLAY=$display "$program" 2>"$errors" </dev/null
    status=$?
    lines=$(wc -l <"$errors")
    if [[ $status != 1 || $lines != 1 ]] || ! grep -q 'дисплею' "$errors"; then
        echo "DISPLAY='$display': status $status, $lines lines on standard error:"
        cat "$errors"
        failed=1
    fi
    rm -f "$errors"
done
exit $failed
