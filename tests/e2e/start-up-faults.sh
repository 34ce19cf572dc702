#!/usr/bin/env bash
# Every way start-up can fail to open the window: each ends with status 1 and one line on
# standard error that names the real cause, with no abort, no core dump and no screen of Qt's
# plugin advice. And a platform that fails before another one works is said in one line too.
# Usage: start-up-faults.sh PROGRAM WINDOW-PROBE
program=$1 probe=$2
source "$(dirname "$0")/harness.sh"

failed=0
# expect NAME FIXED-TEXT [ENVIRONMENT...]: the start fails with one line holding FIXED-TEXT.
expect() {
    local name=$1 text=$2
    shift 2
    timeout 20 env "$@" "$program" 2>"$work/errors" </dev/null
    status=$?
    expect_said "$name" 1 "$text" "$work/errors"
}

start_test_xvfb
working=$DISPLAY

# A display number with no server behind it.
free=99
while [[ -e /tmp/.X$free-lock || -e /tmp/.X11-unix/X$free ]]; do ((free++)); done

# A server that lets in only the clients with its cookie.
cookie=$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')
xauth -f "$work/cookies" add :0 . "$cookie" 2>/dev/null
start_test_xvfb -auth "$work/cookies" -screen 0 1024x768x24
guarded=$DISPLAY

start_test_xvfb -screen 0 1024x768x8
eight_bits=$DISPLAY

expect "DISPLAY unset" "переменная DISPLAY не задана" -u DISPLAY
expect "DISPLAY empty" "переменная DISPLAY не задана" DISPLAY=
expect "no server" "нет X-сервера на дисплее :$free" DISPLAY=:$free
expect "no cookie" "X-сервер дисплея $guarded отказал в подключении: нет разрешения" \
    DISPLAY="$guarded" XAUTHORITY="$work/no-cookies"
expect "server's words kept" "Authorization required" \
    DISPLAY="$guarded" XAUTHORITY="$work/no-cookies"
expect "unknown platform" "модуля платформы Qt «bogus» нет среди установленных (есть: " \
    DISPLAY="$working" QT_QPA_PLATFORM=bogus
expect "installed ones named" "xcb" DISPLAY="$working" QT_QPA_PLATFORM=bogus
expect "platform not installed" "модуля платформы Qt «eglfs_bogus» нет среди установленных" \
    DISPLAY="$working" QT_QPA_PLATFORM=eglfs_bogus
expect "no compositor" "нет композитора Wayland на WAYLAND_DISPLAY=array-elements-none" \
    DISPLAY="$working" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=array-elements-none
expect "no runtime folder" "для Wayland не задан каталог XDG_RUNTIME_DIR" \
    -u XDG_RUNTIME_DIR DISPLAY="$working" QT_QPA_PLATFORM=wayland
expect "both platforms fail" \
    "нет композитора Wayland на WAYLAND_DISPLAY=array-elements-none; нет графического дисплея" \
    -u DISPLAY QT_QPA_PLATFORM="wayland;xcb" WAYLAND_DISPLAY=array-elements-none
expect "8-bit screen" "у экрана X-дисплея $eight_bits глубина цвета 8 бит" DISPLAY="$eight_bits"

# Qt tries Wayland first while WAYLAND_DISPLAY is set, and falls back to X: the window opens,
# and Wayland's failure is one line, not Qt's two.
export DISPLAY=$working
WAYLAND_DISPLAY=array-elements-none start_program
wait_for_window
"$probe" close "$window"
wait_for_end 10
expect_said "fallback to X" 0 \
    "нет композитора Wayland на WAYLAND_DISPLAY=array-elements-none — окно открывается через модуль «xcb»" \
    "$work/program.log"
exit $failed
