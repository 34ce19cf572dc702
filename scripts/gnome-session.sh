# Sourced by the scripts that run programs in a real GNOME Shell session, the end-to-end test and
# the benchmark's session mode. The shell runs headless, as a session of its own: no systemd,
# logind or seat, a private session bus, an empty private system bus (without one the shell
# ends at once), PipeWire for remote input and screen casts, and the test's own extension
# (gnome-session/), which says on the shell's standard output when the shell is ready and when
# mutter shows each window for the first time.
#
#   start_gnome_session [WxH]   starts it (screen 1280x1024) in $work, a private folder, and
#                               exports WAYLAND_DISPLAY, DISPLAY (its XWayland), the session bus
#                               and the desktop's variables; sets gnome_pids, gnome_log (the
#                               shell's output, one JSON line an event) and gnome_screen. Returns
#                               1, with what the shell said, when it is not ready in 30 s
#                               or says that it cannot run the extension.
#   end_gnome_session           ends all it started
#   wait_for_first_frame PID [SECONDS]   waits for mutter's first frame of a window of PID and
#                               sets first_frame to the shell's line about it
#   take_gnome_screenshot FILE  a screenshot of the whole screen, through the shell

gnome_session_files=$(cd "$(dirname "${BASH_SOURCE[0]}")/gnome-session" && pwd)
gnome_pids=()

start_gnome_session() {
    gnome_screen=${1:-1280x1024}
    local home=$work/gnome-home runtime=$work/gnome-runtime
    mkdir -p "$home/.config/glib-2.0/settings" "$home/.local/share/gnome-shell/extensions"
    mkdir -m 700 -p "$runtime"
    local uuid=first-frames@array-elements.test
    install_gnome_extension "$home/.local/share/gnome-shell/extensions/$uuid" || return 1
    # Settings from a key file, so that no dconf service is needed and nothing of the user's
    # reaches the shell: the extension on, no welcome tour, no animations to wait out.
    cat >"$home/.config/glib-2.0/settings/keyfile" <<KEYS
[org/gnome/shell]
enabled-extensions=['$uuid']
disable-extension-version-validation=true
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/interface]
enable-animations=false
KEYS
    export HOME=$home XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$home/.config \
        XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache GSETTINGS_BACKEND=keyfile
    export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome DESKTOP_SESSION=gnome \
        XDG_SESSION_TYPE=wayland
    unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM XAUTHORITY

    # The system bus: empty, no service to start, anyone may call and answer.
    cat >"$work/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
    start_gnome_bus DBUS_SYSTEM_BUS_ADDRESS --config-file="$work/system-bus.conf" || return 1
    start_gnome_bus DBUS_SESSION_BUS_ADDRESS --session --address="unix:path=$runtime/bus" ||
        return 1
    export DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS

    pipewire >"$work/pipewire.log" 2>&1 &
    gnome_pids+=($!)
    wireplumber >"$work/wireplumber.log" 2>&1 &
    gnome_pids+=($!)

    # Its XWayland takes :1024 and up, away from the test's own X servers. GLib's print() writes
    # in the locale's character set, and under no locale at all a window's Russian title would
    # reach the log as question marks: the shell alone speaks UTF-8, whatever the caller's
    # locale, and the programs it shows keep theirs.
    gnome_log=$work/gnome-shell.log
    # Mutter 48 will not start XWayland beside a socket folder that is not everyone's, and makes
    # one under its own umask where none is yet (a fresh root, with no tmpfiles service): it is
    # made here as the X servers and the system make it.
    [[ -d /tmp/.X11-unix ]] || mkdir -m 1777 /tmp/.X11-unix 2>/dev/null
    : >"$gnome_log"
    RUNNING_UNDER_GDM=1 LC_ALL=C.UTF-8 gnome-shell --headless --wayland --wayland-display gnome-test \
        --virtual-monitor "$gnome_screen" >"$gnome_log" 2>"$work/gnome-shell.err" &
    gnome_pids+=($!)
    # A shell that ends, or that cannot load the extension (which alone says it is ready), is
    # told at once rather than waited out.
    local shell=$! ready= said deadline=$((SECONDS + 30))
    until ready=$(grep -m 1 '"event":"ready"' "$gnome_log"); do
        if said=$(grep -m 1 "Extension $uuid" "$work/gnome-shell.err"); then
            echo "gnome-shell could not run the test's extension: $said" >&2
            return 1
        fi
        if ! kill -0 "$shell" 2>/dev/null || ((SECONDS >= deadline)); then
            kill -0 "$shell" 2>/dev/null && echo "gnome-shell was not ready within 30 s:" >&2 ||
                echo "gnome-shell ended before it was ready:" >&2
            tail -n 30 "$work/gnome-shell.err" >&2
            return 1
        fi
        sleep 0.1
    done
    [[ $ready =~ \"display\":\"([^\"]*)\" ]] || {
        echo "gnome-shell started no XWayland: $ready" >&2
        return 1
    }
    export DISPLAY=${BASH_REMATCH[1]} WAYLAND_DISPLAY=gnome-test
    [[ $ready =~ \"xauthority\":\"([^\"]*)\" ]] && export XAUTHORITY=${BASH_REMATCH[1]}
}

# The extension in the form this shell loads: through the legacy imports object up to GNOME 44,
# as an ES module from 45 on, one body between the form's own head and foot.
install_gnome_extension() {
    local folder=$1 version form
    version=$(gnome-shell --version 2>/dev/null)
    [[ $version =~ ([0-9]+)\. ]] || {
        echo "gnome-shell does not say its version: '$version'" >&2
        return 1
    }
    form=module
    ((BASH_REMATCH[1] < 45)) && form=legacy
    rm -rf "$folder"
    mkdir -p "$folder"
    cp "$gnome_session_files/metadata.json" "$folder/" &&
        cat "$gnome_session_files/$form-head.js" "$gnome_session_files/first-frames.js" \
            "$gnome_session_files/$form-foot.js" >"$folder/extension.js"
}

# A bus, started in the background: it writes its address once it listens, into a fifo, so the
# read is a real wait, and a bus that fails closes the fifo and ends it.
start_gnome_bus() {
    local variable=$1 fifo address=
    shift
    fifo=$(mktemp -u "$work/bus-XXXXXX")
    mkfifo "$fifo"
    dbus-daemon --nofork --print-address=3 "$@" 3>"$fifo" 2>>"$work/gnome-buses.log" &
    gnome_pids+=($!)
    read -r -t 10 address <"$fifo" || true
    rm -f "$fifo"
    if [[ -z $address ]]; then
        echo "a private D-Bus bus did not start: $(cat "$work/gnome-buses.log")" >&2
        return 1
    fi
    printf -v "$variable" %s "$address"
}

end_gnome_session() {
    local pid
    for pid in "${gnome_pids[@]}"; do kill "$pid" 2>/dev/null; done
    gnome_pids=()
}

wait_for_first_frame() {
    local pid=$1 seconds=${2:-20}
    first_frame=$(timeout "$seconds" tail -n +1 -f "$gnome_log" |
        grep -m 1 "\"event\":\"first-frame\".*\"pid\":$pid,") || true
    [[ -n $first_frame ]]
}

take_gnome_screenshot() {
    gnome-screenshot -f "$1" 2>>"$work/gnome-screenshot.log"
}
