#!/usr/bin/env bash
# The program, or the web page in Chromium or Firefox, heard through the real Orca: each press,
# by Space and by a click, must be spoken with that press's own numbers, and nothing twice (see
# orca.py and orca-page.py). Orca starts before the program or, as a pupil turns it on with the
# desktop's key, after it.
# Usage: orca.sh PROGRAM before|after|after-on-running-bus|report (see orca.py)
#        orca.sh --page[=chromium|=firefox] SITE-DIR before   the web page (see orca-page.py)
# With ORCA_TEST_LOGS=FOLDER set, Orca's log and what speech-dispatcher was given are kept there.
#
# Orca will not run beside another Orca of the same user (it looks for one by name among all
# processes, and --replace kills it), so the test runs in a PID namespace of its own, where
# every process it starts also ends with it. Speech goes through speech-dispatcher to a module
# that writes it down; the words Orca meant to say are the `SPEECH OUTPUT:` lines of its own log.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
skipped=77

if [[ -z ${ORCA_TEST_NAMESPACE:-} ]]; then
    export ORCA_TEST_NAMESPACE=1
    namespace=(unshare --pid --fork --mount)
    # Without root, a user namespace gives the rights to make the others.
    (($(id -u) == 0)) || namespace=(unshare --user --map-root-user --pid --fork --mount)
    # The namespace's own /proc, so that ps sees only Orca's processes. unshare's --mount-proc
    # would first make every mount private, which fails in a chroot (a fresh build root, say),
    # whose root is no mount point: making /proc alone private in the new mount namespace is
    # enough, and leaves the outer /proc as it is.
    own_proc='mount --make-rprivate /proc && mount -t proc proc /proc && exec "$0" "$@"'
    if ! "${namespace[@]}" --propagation unchanged sh -c "$own_proc" true 2>/dev/null; then
        echo "SKIPPED: no PID namespace of its own for Orca here (${namespace[*]} failed)"
        exit "$skipped"
    fi
    exec "${namespace[@]}" --propagation unchanged sh -c "$own_proc" "$0" "$@"
fi

driver=$here/orca.py tools=(orca speech-dispatcher) browser=()
case ${1:-} in
--page | --page=chromium)
    driver=$here/orca-page.py tools+=(chromium) browser=(chromium)
    shift
    ;;
--page=firefox)
    driver=$here/orca-page.py tools+=(firefox-esr) browser=(firefox)
    shift
    ;;
esac
program=$1 order=$2
source "$here/harness.sh"
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null ||
        fail "no $tool (see test_packages and web_test_packages in scripts/common.sh)"
done
start_test_xvfb

# Nothing of the user's own settings, sound or session reaches Orca or speech-dispatcher.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache XDG_STATE_HOME=$work/state
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher/modules" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
    "$XDG_STATE_HOME" "$work/orca-settings"
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY NO_AT_BRIDGE \
    SPEECHD_ADDRESS DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
# Orca turns the screen reader flag on, and the bus launcher keeps it in GSettings: in memory,
# it ends with the test.
export GSETTINGS_BACKEND=memory
# Whatever might still want a sound card gets ALSA's null device.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"

# Orca's commands that go back through the notifications it spoke have no keys of their own
# until the user gives them some; these settings give Orca+N to "present last notification"
# and Orca+Ctrl+N to "present previous notification", under the names of Orca 48 and of Orca
# 43. Each binding is the keysym, the modifiers looked at (Shift, Control, Alt, Meta2, Meta3
# and Orca's own, bit 8), the modifiers held (Orca; Orca and Control), and the number of
# presses.
cat >"$work/orca-settings/user-settings.conf" <<'JSON'
{
    "general": {},
    "pronunciations": {},
    "keybindings": {},
    "profiles": {
        "default": {
            "profile": ["Default", "default"],
            "pronunciations": {},
            "keybindings": {
                "present_last_notification": [["n", "365", "256", "1"]],
                "present_previous_notification": [["n", "365", "260", "1"]],
                "repeatLastNotificationMessageHandler": [["n", "365", "256", "1"]],
                "repeatPreviousNotificationMessageHandler": [["n", "365", "260", "1"]]
            }
        }
    }
}
JSON

# The generic module runs a command for each text; this one appends the text to a file, one
# line each, in place of a synthesizer.
cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/recorder.conf" <<CONF
GenericExecuteSynth "echo \\'\$DATA\\' >> $work/spoken"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
CONF
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "recorder" "sd_generic" "recorder.conf"
DefaultModule recorder
AudioOutputMethod "alsa"
LogDir "$work/speech-dispatcher"
Timeout 30
CONF
mkdir -p "$work/speech-dispatcher"

# Orca's log is block-buffered: line-buffered, each line is there as soon as it is written, and
# Orca can be killed outright without losing any.
cat >"$work/sitecustomize.py" <<'PY'
import builtins

_open = builtins.open


def _line_buffered_debug_files(file, mode="r", buffering=-1, *args, **kwargs):
    if isinstance(file, str) and file.endswith(".debug") and "w" in mode and buffering == -1:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _line_buffered_debug_files
PY

# The bus daemons' chatter about what they start is left out.
dbus-run-session -- /usr/bin/python3 "$driver" "$program" "$order" "$work" "${browser[@]}" \
    > >(grep --line-buffered -v -e "SpiRegistry daemon") \
    2> >(grep --line-buffered -v -e "fd limit" -e "Activating service" \
        -e "Successfully activated" >&2)
status=$?
# Whatever the session left running in the namespace (the bus launcher, speech-dispatcher) ends
# now, at once, before the X server goes and it complains of that; the filters of the output
# above are left to finish.
while read -r pid name; do
    [[ $pid == "$$" || $pid == "$xvfb_pid" || $name == grep || $name == ps ]] || kill -KILL "$pid"
done < <(ps -e -o pid=,comm=) 2>/dev/null
if [[ -n ${ORCA_TEST_LOGS:-} ]]; then
    mkdir -p "$ORCA_TEST_LOGS" && cp -f "$work/orca.debug" "$work/spoken" "$ORCA_TEST_LOGS/" 2>/dev/null
fi
exit "$status"
