#!/usr/bin/env bash
# A plain start says nothing, whatever locale the environment gives: none at all (as from some
# launchers and every minimal container), C, POSIX, a locale the system lacks, or a UTF-8 one.
# (Qt 6.8 would say in English that it chose a UTF-8 locale itself; which variables the program
# changes is the unit test's.) Also checked on X11: the window's class, by which a desktop joins it
# to its entry's StartupWMClass.
# Usage: quiet-start.sh PROGRAM WINDOW-PROBE
program=$1 probe=$2
source "$(dirname "$0")/harness.sh"

start_test_xvfb
failed=0
# NAME ENVIRONMENT...: the window opens, closes with status 0, and nothing is said.
row() {
    local name=$1
    shift
    unset LANG LANGUAGE LC_ALL LC_CTYPE LC_NUMERIC
    [[ $# -gt 0 ]] && export "$@"
    start_program
    wait_for_window
    "$probe" close "$window"
    wait_for_end 10
    [[ $status == 0 ]] || { echo "$name: the program ended with status $status"; failed=1; }
    if [[ -s $work/program.log ]]; then
        echo "$name: the program wrote on standard error:"
        cat "$work/program.log"
        failed=1
    fi
}

row "no locale"
row "LANG=C" LANG=C
row "LC_ALL=POSIX" LC_ALL=POSIX
row "missing locale" LANG=xx_NOWHERE.UTF-8
row "UTF-8 already" LANG=C.UTF-8

# On X11 the class is the command's name and the application's, array-elements for both.
unset LANG LC_ALL LC_CTYPE
start_program
wait_for_window
class=$(xprop -id "$window" WM_CLASS)
[[ $class == 'WM_CLASS(STRING) = "array-elements", "array-elements"' ]] || {
    echo "the window's class is: $class"
    failed=1
}
"$probe" close "$window"
wait_for_end 10

[[ $failed == 0 ]] && echo "every start was quiet; the window's class is array-elements"
exit $failed
