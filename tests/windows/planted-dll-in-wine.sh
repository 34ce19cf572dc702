#!/usr/bin/env bash
# DLLs planted beside the Windows program under the names of those it loads at run time, oleacc,
# uiautomationcore and comctl32, as someone would leave them on a class share, a USB stick or in
# Downloads: under Wine, the program started from that folder is read by our MSAA client, once
# without a press (which makes it load oleacc for the print area's object), once with two (UI
# Automation's core too, for each press's notification) and once stepped (comctl32 too, for the
# stepping window's list views), each time closed, and must end with status 0 and no planted DLL
# loaded. The same folder first shows that the plant works: a copy of the MSAA client there,
# which imports oleacc by name, loads the planted one and is ended by it.
# Usage: planted-dll-in-wine.sh PROGRAM CLIENT WINE-PREFIX PLANTED-OLEACC PLANTED-UIAUTOMATIONCORE
#                               PLANTED-COMCTL32
client=$2 planted_oleacc=$4 planted_uiautomationcore=$5 planted_comctl32=$6
source "$(dirname "$0")/../e2e/harness.sh"

source "$(dirname "$0")/wine-harness.sh"
use_wine_prefix "$3"

share=$work/share
mkdir "$share"
cp "$1" "$share/array-elements.exe"
cp "$planted_oleacc" "$share/oleacc.dll"
cp "$planted_uiautomationcore" "$share/uiautomationcore.dll"
cp "$planted_comctl32" "$share/comctl32.dll"
cd "$share" || fail "no folder $share"
# Wine takes its own DLLs before a file of that name beside the program; Windows takes the file
# beside the program first. So Wine is told to look for files first, as Windows does.
export WINEDLLOVERRIDES="oleacc,uiautomationcore,comctl32=n,b"

start_test_xvfb -screen 0 1280x1024x24

# The plant works: an importer of oleacc loads it from here and is ended by it.
cp "$client" "$share/importer.exe"
env -u DISPLAY timeout 60 wine "$share/importer.exe" 1 >/dev/null 2>&1 </dev/null
importer_status=$?
# The mark is named as the loader was asked for the DLL, in whichever case.
[[ $importer_status == 86 && -n $(find "$share" -iname 'oleacc.dll.loaded') ]] ||
    fail "a program that imports oleacc did not load the planted one (status $importer_status)"
find "$share" -iname '*.loaded' -delete
wineserver -k 2>/dev/null
wineserver -w

program=wine
# First read without a press, so that oleacc is the first of the two the program loads (UI
# Automation's core, loaded for a press, brings the system's oleacc with it); then, started
# again, read with two presses, and again stepped. The client closes the window when it is done.
for presses in 0 2 step; do
    start_program "$share/array-elements.exe"
    timeout 60 wine "$client" "$presses" >"$work/client.out" 2>"$work/client.log" </dev/null
    client_status=$?
    [[ $client_status == 0 ]] || fail "the MSAA client failed after $presses presses" \
        "(status $client_status), the planted DLLs loaded:" \
        "$(find "$share" -iname "*.loaded" -printf "%f ")$(cat "$work/client.log" "$work/client.out")"
    wait_for_end 20
    [[ $status == 0 ]] || fail "the program ended with status $status after $presses presses"
done
loaded=$(find "$share" -iname '*.loaded' -printf '%f ')
[[ -z $loaded ]] || fail "the program loaded a planted DLL: $loaded"
echo "the program took no planted DLL; the importer took the planted oleacc"
