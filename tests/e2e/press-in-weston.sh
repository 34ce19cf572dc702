#!/usr/bin/env bash
# The program as a person uses it on a Wayland desktop: started natively under weston with no X
# server anywhere, its button pressed from the keyboard, its window photographed and checked,
# then closed with the close button of its title bar.
#
# Weston runs headless on its RDP backend: of the backends Debian's weston has, it is the one that
# needs no display and still takes input (the headless backend has no seat). The remote desktop
# probe is the person's screen and hands; weston's debug protocol says which window belongs to
# which process, with its title and app id, where it stands and where its client area is.
# Usage: press-in-weston.sh PROGRAM REMOTE-DESKTOP-PROBE SCREENSHOT APP-ID
set -euo pipefail
program=$1 probe=$2 screenshot=$3 expected_app_id=$4
work=$(mktemp -d)
cleanup() {
    [[ -n ${program_pid:-} ]] && kill "$program_pid" 2>/dev/null
    # Weston is the probe's child and ends with it.
    [[ -n ${probe_pid:-} ]] && kill "$probe_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "$1"
    for log in program probe weston; do
        if [[ -s $work/$log.log ]]; then
            echo "--- $log.log:"
            tail -n 30 "$work/$log.log"
        fi
    done
    exit 1
}

# Nothing of the caller's session may leak in: no X display to fall back on, no other compositor.
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM QT_SCALE_FACTOR XDG_CONFIG_HOME
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
socket=wayland-e2e

# Weston's RDP backend speaks only TLS or RDP security, and either wants a key.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost \
    -keyout "$work/tls.key" -out "$work/tls.crt" 2>"$work/openssl.log" ||
    fail "openssl could not make the TLS key: $(cat "$work/openssl.log")"

# The probe reads its commands from one pipe and answers on another. --debug opens weston's debug
# protocol, through which weston-debug reads the scene graph.
mkfifo "$work/commands" "$work/answers"
"$probe" weston --backend=rdp-backend.so --socket="$socket" --no-config --debug --idle-time=0 \
    --width=1024 --height=768 --rdp-tls-cert="$work/tls.crt" --rdp-tls-key="$work/tls.key" \
    --log="$work/weston.log" <"$work/commands" >"$work/answers" 2>"$work/probe.log" &
probe_pid=$!
exec {to_probe}>"$work/commands" {from_probe}<"$work/answers"

# One command to the probe; its answer must be "ok".
ask() {
    local answer
    echo "$*" >&"$to_probe"
    IFS= read -r -t 30 -u "$from_probe" answer || answer="no answer: the probe ended"
    [[ $answer == ok ]] || fail "$*: $answer"
}

IFS= read -r -t 30 -u "$from_probe" greeting || greeting="no answer: the probe ended"
[[ $greeting == connected ]] || fail "weston did not start: $greeting"

WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland "$program" 2>"$work/program.log" &
program_pid=$!

# The window as weston sees it: a view of an xdg_toplevel surface that our process made, so the
# program speaks Wayland itself (a window through XWayland would be Xwayland's).
# The form window's, not the stepping window's (F8's «Ход выполнения», below).
toplevel_pattern="View [0-9]+ \(role xdg_toplevel, PID $program_pid, [^)]*top-level window '(Работа[^']*)' of ([^,]*), [^)]*\):"
geometry_pattern="position: \((-?[0-9]+), (-?[0-9]+)\) -> \((-?[0-9]+), (-?[0-9]+)\)"
opaque_pattern="\[opaque: \((-?[0-9]+), (-?[0-9]+)\) -> \((-?[0-9]+), (-?[0-9]+)\)\]"
# The program's window as weston's scene graph describes it, once it matches PATTERN too.
find_window() {
    local pattern=$1
    window=
    for _ in $(seq 200); do
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window appeared"
        scene=$(WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null) || true
        view=$(grep -A 2 -E "$toplevel_pattern" <<<"$scene") || true
        if [[ -n $view && $view =~ $pattern ]]; then
            window=$view
            return
        fi
        sleep 0.1
    done
}
find_window .
[[ -n $window ]] || fail "no window of the program appeared on weston within 20 s"
[[ $window =~ $toplevel_pattern ]] || fail "weston described the window unexpectedly: $window"
title=${BASH_REMATCH[1]} app_id=${BASH_REMATCH[2]}
[[ $title == 'Работа с элементами массива' ]] || fail "the window's title is '$title'"
# The name of its desktop entry, by which the desktop shows the program's name and icon.
[[ $app_id == "$expected_app_id" ]] || fail "the window's app id is '$app_id', not $expected_app_id"
[[ $window =~ $geometry_pattern ]] || fail "weston gave no position for the window: $window"
window_top=${BASH_REMATCH[2]} window_right=${BASH_REMATCH[3]}
# The client area is the opaque part; the title bar Qt draws around it has see-through corners.
[[ $window =~ $opaque_pattern ]] || fail "weston gave no opaque region for the window: $window"
left=${BASH_REMATCH[1]} top=${BASH_REMATCH[2]}
width=$((BASH_REMATCH[3] - left)) height=$((BASH_REMATCH[4] - top))
[[ $width == 553 && $height == 350 ]] || fail "the client area is ${width}x$height, not 553x350"

# Command1 stands at 416, 304 with 121 x 33 pixels in the client area, painted in its back colour.
ask colour $((left + 476)) $((top + 320)) FFFFC0
# The print surface starts empty.
ask blank "$left" "$top" "$width" "$height"
# The button has the keyboard focus from the start, and weston gives the new window the seat's.
ask key space
ask printed "$left" "$top" "$width" "$height" "$screenshot"

# Zoomed by the keys to 150 %: the client area grows, and what was printed is drawn again there.
ask key ctrl+equal
ask key ctrl+equal
zoomed=
for _ in $(seq 100); do
    find_window "$opaque_pattern"
    [[ $window =~ $opaque_pattern ]]
    left=${BASH_REMATCH[1]} top=${BASH_REMATCH[2]}
    width=$((BASH_REMATCH[3] - left)) height=$((BASH_REMATCH[4] - top))
    if [[ $width == 830 && $height == 525 ]]; then
        zoomed=1
        break
    fi
    sleep 0.1
done
[[ -n $zoomed ]] || fail "at 150 % the client area is ${width}x$height, not 830x525"
[[ $window =~ $geometry_pattern ]] || fail "weston gave no position for the window: $window"
window_top=${BASH_REMATCH[2]} window_right=${BASH_REMATCH[3]}
ask printed "$left" "$top" "$width" "$height" "${screenshot%.png}-150.png" 150

# F8 steps through a press in a window of its own, and the form window stays as it was.
# Where it stands and where its client area is, as weston's scene graph says.
placement() { grep -E -o -e "$geometry_pattern" -e "$opaque_pattern" <<<"$1"; }
form_placement=$(placement "$window")
for _ in 1 2 3 4; do ask key f8; done
stepping_pattern="View [0-9]+ \(role xdg_toplevel, PID $program_pid, [^)]*top-level window 'Ход выполнения'"
stepping=
for _ in $(seq 100); do
    scene=$(WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null) || true
    if [[ $scene =~ $stepping_pattern ]]; then
        stepping=1
        break
    fi
    sleep 0.1
done
[[ -n $stepping ]] || fail "F8 opened no window «Ход выполнения»"
stepping_view=$(grep -A 1 -E "$stepping_pattern" <<<"$scene")
[[ $stepping_view =~ $geometry_pattern ]] || fail "weston gave no position for «Ход выполнения»"
stepping_top=${BASH_REMATCH[2]} stepping_right=${BASH_REMATCH[3]}
find_window "$opaque_pattern"
[[ $(placement "$window") == "$form_placement" ]] ||
    fail "the form window moved or changed size as stepping began: $window"
# F5 runs the rest of the run: a whole block more, as a press prints it. Then the stepping
# window is closed with its own close button, where it may lie over the form window's.
ask key f5
ask click $((stepping_right - 20)) $((stepping_top + 15))
for _ in $(seq 100); do
    scene=$(WAYLAND_DISPLAY=$socket weston-debug scene-graph 2>/dev/null) || true
    [[ $scene =~ $stepping_pattern ]] || break
    sleep 0.1
done
[[ ! $scene =~ $stepping_pattern ]] || fail "«Ход выполнения» did not close"

# Qt draws the close button 18 pixels wide, 8 from the title bar's right end, centred in its 30.
ask click $((window_right - 20)) $((window_top + 15))
status=0
timeout 10 tail --pid="$program_pid" -f /dev/null || fail "the program did not end on close"
wait "$program_pid" || status=$?
program_pid=
[[ $status == 0 ]] || fail "the program ended with status $status"

# The end of its input ends the probe and, with it, weston.
exec {to_probe}>&-
wait "$probe_pid" || fail "the remote desktop session did not end cleanly"
probe_pid=
echo "pressed, printed, zoomed to 150 %, stepped and closed with status 0 under weston; screenshots:" \
    "$screenshot, ${screenshot%.png}-150.png"
