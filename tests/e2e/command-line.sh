#!/usr/bin/env bash
# The command line as a user meets it. --help and --version answer on standard output with no
# display at all. A wrong argument gets one line on standard error and status 64, and no window:
# started beside a real X server, the program must end on its own without ever connecting to it,
# which the server's audit log of client connections shows.
# Usage: command-line.sh PROGRAM VERSION
set -uo pipefail
program=$1 version=$2
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/xvfb.sh"
cleanup() {
    [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime
failed=0
fail() {
    echo "$*"
    failed=1
}

# Runs the program with the given arguments; leaves status, out and err behind. A window that
# opened would keep it running: the timeout ends it with 124.
run() {
    timeout 10 "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
}

expect_refusal() {
    local argument=$1
    shift
    run "$@"
    local lines
    lines=$(wc -l <"$work/err")
    if [[ $status != 64 || $lines != 1 || -s $work/out ]] || ! grep -qF "«$argument»" "$work/err"; then
        fail "arguments $*: status $status, $lines lines on standard error, $(wc -c <"$work/out") bytes on standard output:"
        cat "$work/err"
    fi
}

# No display of any kind.
(
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE

    run --version
    [[ $status == 0 && $(cat "$work/out") == "array-elements $version" && ! -s $work/err ]] ||
        fail "--version: status $status, said '$(cat "$work/out")' and '$(cat "$work/err")'"
    [[ $(wc -l <"$work/out") == 1 ]] || fail "--version printed more than one line"

    run --help
    [[ $status == 0 && ! -s $work/err ]] || fail "--help: status $status, '$(cat "$work/err")'"
    head -n 1 "$work/out" |
        grep -qx 'Использование: array-elements \[--help | --version | --zoom МАСШТАБ\]' ||
        fail "--help does not start with the usage line: $(head -n 1 "$work/out")"

    expect_refusal --foo --foo
    expect_refusal -platform -platform offscreen
    expect_refusal 175 --zoom 175
    exit $failed
) || failed=1

# Beside a real X server that logs every client that connects.
start_xvfb -audit 2 -screen 0 640x480x24 || exit 1
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

expect_refusal --foo --foo
expect_refusal -display -display "$DISPLAY"
expect_refusal --version --help --version
expect_refusal --zoom --zoom 150 --zoom 200
run --version
[[ $status == 0 ]] || fail "--version with a display: status $status"

# One client of our own, so that a log without the program's connections is known to be a log
# that would have shown them.
xdotool getmouselocation >/dev/null
for _ in $(seq 100); do grep -q ' connected' "$work/xvfb.log" && break; sleep 0.1; done
connections=$(grep -c ' connected' "$work/xvfb.log")
[[ $connections == 1 ]] ||
    fail "$((connections - 1)) runs connected to the X server; its log:$(echo; grep AUDIT "$work/xvfb.log")"

[[ $failed == 0 ]] && echo "answered without a display, refused without a window"
exit $failed
