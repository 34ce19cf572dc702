#!/usr/bin/env bash
# A screen reader's view of the Windows program under Wine: the program runs on a private X
# server, and our MSAA client, another process in the same Wine prefix, presses its button and
# reads back what a reader is told (see MsaaClient.cpp); the window is then closed and the
# program must end with status 0. What the client read back is kept in LOG.
# Usage: msaa-in-wine.sh PROGRAM CLIENT WINE-PREFIX LOG
exe=$1 client=$2 log=$4
source "$(dirname "$0")/../e2e/harness.sh"

source "$(dirname "$0")/wine-harness.sh"
use_wine_prefix "$3"

start_test_xvfb
program=wine
start_program "$exe"
timeout 60 wine "$client" 2 >"$log" 2>"$work/client.log" </dev/null
client_status=$?
cat "$log"
[[ $client_status == 0 ]] || fail "the MSAA client failed (status $client_status): $(cat "$work/client.log")"
wait_for_end 20
[[ $status == 0 ]] || fail "the program ended with status $status"
