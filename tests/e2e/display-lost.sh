#!/usr/bin/env bash
# The display goes away while the window is open: the X server ends, another client kills the
# program's X connection (xkill), or the Wayland compositor ends. Each time the program ends at
# once with status 3 and one line of its own on standard error, not Qt's English one.
# Usage: display-lost.sh PROGRAM
program=$1
source "$(dirname "$0")/harness.sh"

failed=0
# check NAME FIXED-TEXT: the program has ended with status 3 and said FIXED-TEXT in one line.
check() {
    wait_for_end 20
    expect_said "$1" 3 "$2" "$work/program.log"
}

start_test_xvfb
start_program
wait_for_window
kill "${server_pids[-1]}"
check "the X server ends" "связь с X-сервером дисплея $DISPLAY оборвалась"

start_test_xvfb
start_program
wait_for_window
xkill -id "$window" >/dev/null
check "xkill" "связь с X-сервером дисплея $DISPLAY оборвалась"

# A compositor of its own, with no screen: Weston's headless backend.
socket=array-elements-$$
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
weston_pid=$!
server_pids+=("$weston_pid")
for _ in $(seq 200); do [[ -S $XDG_RUNTIME_DIR/$socket ]] && break; sleep 0.05; done
[[ -S $XDG_RUNTIME_DIR/$socket ]] || fail "Weston did not start: $(cat "$work/weston.log")"
# Nothing on Wayland tells another client that a window is up. Without Liberation Sans the
# program says which face it prints in once it has connected: that line is the sign to wait for.
use_only_fonts /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed{,-Bold}.ttf
mkfifo "$work/said"
# As on a machine with no EGL driver (a fresh Debian has none without Mesa's), where Qt's probe of
# EGL must not add its own line.
__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$socket \
    "$program" 2>"$work/said" </dev/null &
program_pid=$!
exec {said}<"$work/said"
read -r -t 20 -u "$said" connected || fail "the program said nothing on Wayland"
kill "$weston_pid"
cat <&"$said" >"$work/program.log"
check "the compositor ends" "связь с композитором Wayland (WAYLAND_DISPLAY=$socket) оборвалась"
exit $failed
