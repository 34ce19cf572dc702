#!/usr/bin/env bash
# A screen reader's view of the Windows program under Wine: the program runs on a private X
# server, and our MSAA client, another process in the same Wine prefix, presses its button and
# reads back what a reader is told (see MsaaClient.cpp); the window is then closed and the
# program must end with status 0. What the client read back is kept in LOG. With ZOOM the program
# starts at that zoom, and the client finds the accessible objects as large. With "step" the
# client steps a run instead, and reads back the stepping window (see MsaaClient.cpp).
# Usage: msaa-in-wine.sh PROGRAM CLIENT WINE-PREFIX LOG [ZOOM [step]]
exe=$1 client=$2 log=$4 zoom=${5:-100} mode=${6:-2}
source "$(dirname "$0")/../e2e/harness.sh"

source "$(dirname "$0")/wine-harness.sh"
use_wine_prefix "$3"

# Large enough for the window at 200 %.
start_test_xvfb -screen 0 1600x1200x24
program=wine
start_program "$exe" --zoom "$zoom"
timeout 60 wine "$client" "$mode" "$zoom" >"$log" 2>"$work/client.log" </dev/null
client_status=$?
cat "$log"
[[ $client_status == 0 ]] || fail "the MSAA client failed (status $client_status): $(cat "$work/client.log")"
wait_for_end 20
[[ $status == 0 ]] || fail "the program ended with status $status"
