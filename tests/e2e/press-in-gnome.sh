#!/usr/bin/env bash
# The program as a person meets it on Debian's default desktop: in a real GNOME Shell session
# (headless, scripts/gnome-session.sh), started as it starts by itself there and natively on
# Wayland. Each time its window must appear with its title, its 553 x 350 client area and a frame
# around it, with nothing said on standard error and none of the desktop's toolkit, theme or
# software OpenGL loaded; a press must print one block, read back from the shell's screenshot;
# Ctrl+Q must end it with status 0.
#
# Mutter says when it first shows each window, where its frame and client area are and whether
# mutter draws the frame (an X window) or the program does (a Wayland one). Input goes in through
# XWayland with xdotool, and to a Wayland window through mutter's remote desktop interface.
# Usage: press-in-gnome.sh PROGRAM WINDOW-PROBE SCREENSHOT-PREFIX
set -uo pipefail
program=$1 probe=$2 screenshots=$3
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/../../scripts/gnome-session.sh"
# Set before the trap can run: a test that fails before the first key must still end the session,
# whose processes would otherwise keep ctest waiting for their output until its time-out.
keyboard_pid=
trap '[[ -n $keyboard_pid ]] && kill "$keyboard_pid"; end_gnome_session; end_harness' EXIT

fail() {
    echo "$*"
    local log
    for log in program.log gnome-shell.err; do
        if [[ -s $work/$log ]]; then
            echo "--- $log:"
            tail -n 20 "$work/$log"
        fi
    done
    exit 1
}

start_gnome_session || fail "no GNOME Shell session (see test_packages in scripts/common.sh)"
# The first click of a session gives mutter its pointer; Qt's own accessibility stays as it is
# in a desktop where no screen reader runs.
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# A field of mutter's line about the window: a string, a number or a rectangle's "x y w h".
field() {
    python3 -c '
import json, sys
value = json.loads(sys.argv[1])
for key in sys.argv[2].split("."):
    value = value[key]
if isinstance(value, dict):
    value = " ".join(str(value[k]) for k in ("x", "y", "width", "height"))
print(str(value).lower() if isinstance(value, bool) else value)' "$first_frame" "$1"
}

# What of the desktop's toolkit and theme, and of OpenGL done in software, the program mapped:
# "gtk", "theme" (a Qt platform theme plugin), "egl" (Mesa's EGL or llvmpipe), in that order.
heavy_libraries() {
    local maps heavy=()
    maps=$(<"/proc/$program_pid/maps")
    [[ $maps == *libgtk-3.so* ]] && heavy+=(gtk)
    [[ $maps == */platformthemes/* ]] && heavy+=(theme)
    [[ $maps == *libEGL_mesa.so* || $maps == *libLLVM* ]] && heavy+=(egl)
    echo "${heavy[*]}"
}

# remote_keys KEY...: through mutter's remote desktop interface (remote-keyboard.py), as from a
# keyboard, each KEYSYM pressed and let go, +KEYSYM only pressed, -KEYSYM only let go.
remote_keys() {
    local answer key
    if [[ -z $keyboard_pid ]]; then
        mkfifo "$work/keys" "$work/keys-done"
        "$(dirname "$0")/remote-keyboard.py" <"$work/keys" >"$work/keys-done" \
            2>"$work/keyboard.log" &
        keyboard_pid=$!
        exec {to_keyboard}>"$work/keys" {from_keyboard}<"$work/keys-done"
        IFS= read -r -t 10 -u "$from_keyboard" answer || true
        [[ $answer == started ]] ||
            fail "mutter started no remote desktop session: $(cat "$work/keyboard.log")"
        # Mutter adds the session's keyboard on its first key, and loses that key: Shift goes
        # first, and the rest once the keyboard is there.
        echo "tap 0xffe1" >&"$to_keyboard"
        IFS= read -r -t 10 -u "$from_keyboard" answer || true
        [[ $answer == ok ]] || fail "mutter took no key: $(cat "$work/keyboard.log")"
        local added
        added=$(timeout 10 tail -n +1 -f "$gnome_log" |
            grep -m 1 '"event":"device-added".*"keyboard":true')
        [[ -n $added ]] || fail "mutter added no keyboard for the remote desktop session"
        # Mutter 48 tells its Wayland windows of the new keyboard in its own time, and a key
        # sent at once was lost there in 3 runs of 8 (Debian 12's Mutter 43 has not lost one);
        # nothing tells when it is done, and half a second lost none in 14 runs, 6 under load.
        sleep 0.5
    fi
    for key in "$@"; do
        case $key in
        +*) echo "down ${key#+}" ;;
        -*) echo "up ${key#-}" ;;
        *) echo "tap $key" ;;
        esac >&"$to_keyboard"
        IFS= read -r -t 10 -u "$from_keyboard" answer || true
        [[ $answer == ok ]] || fail "mutter took no key $key: $(cat "$work/keyboard.log")"
    done
}

# shown_within SECONDS WHAT: screenshots until the client area shows WHAT (blank, printed);
# the last one is kept as $screenshot.
shown_within() {
    local deadline=$((SECONDS + $1)) said
    while :; do
        take_gnome_screenshot "$screenshot" || fail "gnome-screenshot took no screenshot"
        # shellcheck disable=SC2086
        said=$("$probe" shows "$screenshot" $client_area "$2" 2>&1) && return 0
        ((SECONDS < deadline)) || fail "the window does not show it $2: $said ($screenshot)"
    done
}

# run_in WAY CLIENT FRAME-DRAWN-BY ALLOWED-LIBRARIES [VARIABLE=VALUE...]
run_in() {
    local way=$1 client=$2 frame_by=$3 allowed=$4
    shift 4
    screenshot=$screenshots-$way.png
    env "$@" "$program" 2>"$work/program.log" </dev/null &
    program_pid=$!
    wait_for_first_frame "$program_pid" 20 ||
        fail "$way: mutter showed no window of the program within 20 s"

    [[ $(field title) == 'Работа с элементами массива' ]] ||
        fail "$way: the window's title is '$(field title)'"
    [[ $(field client) == "$client" ]] ||
        fail "$way: the window is a $(field client) client, not a $client one"
    frame=$(field frame)
    if [[ $client == x11 ]]; then
        client_area=$(field client_area)
        read -r _ _ width height <<<"$client_area"
        [[ "$width x $height" == "553 x 350" ]] ||
            fail "$way: the client area is $width x $height, not 553 x 350"
    else
        # Mutter knows a Wayland window only by the frame the program draws itself.
        take_gnome_screenshot "$screenshot" || fail "gnome-screenshot took no screenshot"
        # shellcheck disable=SC2086
        client_area=$("$probe" client-area "$screenshot" $frame) ||
            fail "$way: the button is not to be seen in the window ($screenshot)"
    fi
    read -r frame_left frame_top frame_width frame_height <<<"$frame"
    read -r left top width height <<<"$client_area"
    # A title bar above the client area, mutter's for an X window, Qt's for a Wayland one, and
    # the client area inside the frame; none where the compositor is to draw it.
    if [[ $frame_by == compositor ]]; then
        [[ $frame == "$client_area" ]] ||
            fail "$way: Qt drew a frame of its own (frame $frame, client area $client_area)"
    else
        ((top > frame_top + 10 && left >= frame_left && top + height <= frame_top + frame_height &&
            left + width <= frame_left + frame_width)) ||
            fail "$way: the window has no title bar (frame $frame, client area $client_area)"
    fi
    local server_frame=false
    [[ $frame_by == mutter ]] && server_frame=true
    [[ $(field serverFrame) == "$server_frame" ]] ||
        fail "$way: the frame is not drawn by $frame_by"

    local heavy
    heavy=$(heavy_libraries)
    [[ $heavy == "$allowed" ]] || fail "$way: the program loaded ${heavy:-nothing heavy}" \
        "${allowed:+where only $allowed was expected}"

    shown_within 5 blank
    case $client in
    x11)
        read -r button_x button_y <<<"$("$probe" button-centre)"
        xdotool mousemove $((left + button_x)) $((top + button_y)) click 1 ||
            fail "$way: xdotool could not click through XWayland"
        ;;
    wayland)
        # The button has the keyboard focus from the start, and mutter gives the new window
        # the keyboard's, in its own time.
        local focused
        focused=$(timeout 10 tail -n +1 -f "$gnome_log" |
            grep -m 1 "\"event\":\"focus\",.*\"pid\":$program_pid}")
        [[ -n $focused ]] || fail "$way: mutter did not give the window the keyboard within 10 s"
        remote_keys 0x20
        ;;
    esac
    shown_within 10 printed

    case $client in
    x11) xdotool key --clearmodifiers ctrl+q ;;
    wayland) remote_keys +0xffe3 0x71 -0xffe3 ;;
    esac
    local status=0
    timeout 10 tail --pid="$program_pid" -f /dev/null || fail "$way: Ctrl+Q did not end it"
    wait "$program_pid" || status=$?
    program_pid=
    [[ $status == 0 ]] || fail "$way: the program ended with status $status"
    [[ ! -s $work/program.log ]] || fail "$way: the program wrote to standard error"
    echo "$way: a $client window framed by $frame_by, pressed and printed ($screenshot)"
}

# Where this Qt has its Adwaita frame, the window stays on Wayland in it. Where it has not, the
# window goes through XWayland by itself; forced onto Wayland it wears Qt's own frame, which that
# Qt draws only with its EGL client buffers.
# (qtpaths6 is a Qt program too, and would warn of the test's missing locale.)
plugins=$(LC_ALL=C.UTF-8 qtpaths6 --query QT_INSTALL_PLUGINS) ||
    fail "qtpaths6 does not say where Qt's plugins are"
if compgen -G "$plugins/wayland-decoration-client/*adwaita*" >/dev/null; then
    run_in as-started wayland Qt ""
    run_in wayland wayland Qt "" QT_QPA_PLATFORM=wayland
    kde_frame_by=Qt
else
    run_in as-started x11 mutter ""
    run_in wayland wayland Qt egl QT_QPA_PLATFORM=wayland
    kde_frame_by=compositor
fi
# In a KDE session KWin frames the window itself, and Qt needs no EGL for a frame of its own: the
# same program must then load none and say nothing about it. Mutter offers no frame of its own to
# a Wayland window, so here the window wears Qt's where that Qt draws one without its EGL
# buffers, as the Qt that has the Adwaita frame does, and none with the older Qt, which cannot.
run_in kde-wayland wayland "$kde_frame_by" "" QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=KDE
