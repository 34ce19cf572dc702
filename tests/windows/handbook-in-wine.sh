#!/usr/bin/env bash
# F1 in the Windows program under Wine asks the shell to open the handbook's page on a press: the
# handler for .html files is a stand-in here (handbook-recorder.exe, registered in the prefix),
# which writes down what it was asked. Installed as the MSI lays it out, the page is the
# one in the handbook folder beside the program; the lone .exe writes the copy it carries into
# the user's local application data and opens that, the same bytes as the build's handbook. F1
# in the stepping window asks for the page on stepping.
# Usage: handbook-in-wine.sh PROGRAM RECORDER WINE-PREFIX HANDBOOK-DIR VERSION
exe=$1 recorder=$2 handbook=$4 version=$5
source "$(dirname "$0")/../e2e/harness.sh"
source "$(dirname "$0")/wine-harness.sh"
use_wine_prefix "$3"

# The stand-in, the prefix's handler for .html files, as a browser makes itself the default
# (Wine's classes root takes no user's own choice from HKCU, so it goes where Wine looks).
mkdir "$work/recorder"
cp "$recorder" "$work/recorder/handbook-recorder.exe"
handler=$(winepath -w "$work/recorder/handbook-recorder.exe")
classes='HKCR'
wine_registry add "$classes\\.html" /ve /d ArrayElementsTest.html /f >/dev/null ||
    fail "the stand-in could not be registered for .html"
wine_registry add "$classes\\ArrayElementsTest.html\\shell\\open\\command" /ve \
    /d "\"$handler\" \"%1\"" /f >/dev/null || fail "the stand-in's command could not be registered"
forget_handler() {
    wine_registry delete "$classes\\.html" /f >/dev/null
    wine_registry delete "$classes\\ArrayElementsTest.html" /f >/dev/null
}

# F1 in the window of the program at EXE, or with "stepping" in its stepping window; sets $asked
# to what the stand-in was asked (a Unix path), once it has written it down.
press_f1() {
    rm -f "$work/recorder/asked.txt"
    start_program "$1"
    find_wine_window
    if [[ ${2:-} == stepping ]]; then
        xdotool windowfocus --sync "$window" key F8
        local stepping
        stepping=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ход выполнения$' | head -n 1)
        [[ -n $stepping ]] || fail "F8 opened no stepping window"
        # Wine with no window manager gives a window the keyboard when it is clicked: here on
        # its label «История».
        xdotool mousemove --window "$stepping" 300 408 click 1 sleep 0.3 key F1
    else
        xdotool windowfocus --sync "$window" key F1
    fi
    local deadline=$((SECONDS + 30))
    until [[ -f $work/recorder/asked.txt || $SECONDS -ge $deadline ]]; do
        [[ -n $program_pid ]] && kill -0 "$program_pid" 2>/dev/null ||
            fail "the program ended before the handbook was asked for"
        sleep 0.1
    done
    [[ -f $work/recorder/asked.txt ]] || fail "F1 asked the shell to open nothing within 30 s"
    asked=$(winepath -u "$(tr -d '\r\n' <"$work/recorder/asked.txt")")
    # The stepping window, in front, closes first; the form window, in front again, next.
    [[ ${2:-} == stepping ]] && xdotool key alt+F4 sleep 0.3
    xdotool windowfocus --sync "$window" key alt+F4
    wait_for_end 20
    [[ $status == 0 ]] || fail "after F1 the program ended with status $status"
}

# Where the user's local application data is, asked as wine_registry asks the registry: without
# a display, the Wine server stopped afterwards.
local_data=$(env -u DISPLAY wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
local_data=$(env -u DISPLAY winepath -u "$local_data" 2>/dev/null)
wineserver -k 2>/dev/null
wineserver -w
[[ -d $local_data ]] || fail "the prefix has no local application data folder ($local_data)"
copy=$local_data/array-elements/handbook-$version

start_test_xvfb
program=wine

# As the MSI installs it: the handbook folder beside the program.
mkdir -p "$work/installed"
cp "$exe" "$work/installed/array-elements.exe"
cp -r "$handbook" "$work/installed/handbook"
press_f1 "$work/installed/array-elements.exe"
[[ $(realpath "$asked") == "$work/installed/handbook/press.html" ]] ||
    fail "F1 beside the installed handbook asked to open $asked"

# The lone .exe: its own copy, written into the user's local application data.
mkdir -p "$work/lone"
cp "$exe" "$work/lone/array-elements.exe"
rm -rf "$copy"
press_f1 "$work/lone/array-elements.exe"
[[ $(realpath "$asked") == "$(realpath -m "$copy/press.html")" ]] ||
    fail "F1 in the lone .exe asked to open $asked, not its copy in $copy"
diff -r "$handbook" "$copy" >"$work/copy.diff" ||
    fail "the copy the .exe wrote is not the build's handbook:$(echo; cat "$work/copy.diff")"
# Again, over the copy already there, as every later F1 is.
press_f1 "$work/lone/array-elements.exe"
[[ $(realpath "$asked") == "$(realpath -m "$copy/press.html")" ]] ||
    fail "a second F1 asked to open $asked"

# The stepping window's F1: the page on stepping.
press_f1 "$work/installed/array-elements.exe" stepping
[[ $(realpath "$asked") == "$work/installed/handbook/steps.html" ]] ||
    fail "F1 in the stepping window asked to open $asked"

forget_handler
rm -rf "$copy"
echo "F1 opened handbook/press.html beside the program, and the lone .exe's own copy in" \
     "${copy#"$WINEPREFIX/"}, the build's bytes; in the stepping window, handbook/steps.html"
