# Sourced by the end-to-end tests: a private work folder, private X servers, a private font
# configuration, and waits on the program. Every server in server_pids and the program end with
# the test, and nothing is shared between tests, so they run in parallel.
#
#   start_test_xvfb [XVFB-OPTION...]  a private X server (scripts/xvfb.sh); sets DISPLAY
#   use_only_fonts [FONT-FILE...]  fontconfig sees these files and no others
#   start_program [ARGUMENT...]    starts $program, standard error to $work/program.log
#   wait_for_window                sets $window to the program's first visible window
#   wait_for_end SECONDS           waits for the program to end; sets $status
#   fail MESSAGE                   says what went wrong, with what the program said
#   expect_said NAME STATUS TEXT FILE   the program ended with STATUS and wrote one line to FILE,
#                                  holding TEXT; otherwise says so and sets failed=1

set -uo pipefail

work=$(mktemp -d)
server_pids=()
program_pid=

end_harness() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
    local pid
    for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap end_harness EXIT

# Nothing of the desktop the tests run in reaches the program.
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR XDG_SESSION_TYPE XAUTHORITY
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR=$work/runtime
# Nor the zoom the user keeps: each test starts from none.
export XDG_CONFIG_HOME=$work/config

fail() {
    echo "$*"
    if [[ -s $work/program.log ]]; then
        echo "the program said:"
        cat "$work/program.log"
    fi
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
# A private X server, ended with the test; DISPLAY names it.
start_test_xvfb() {
    start_xvfb "$@" || fail "no X server for the test"
    server_pids+=("$xvfb_pid")
    export DISPLAY=$xvfb_display
}

use_only_fonts() {
    rm -rf "$work/fonts" "$work/font-cache"
    mkdir "$work/fonts" "$work/font-cache"
    local file
    for file in "$@"; do
        [[ -e $file ]] || fail "no font file $file (see test_packages in scripts/common.sh)"
        ln -s "$file" "$work/fonts/"
    done
    cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/font-cache</cachedir>
</fontconfig>
EOF
    export FONTCONFIG_FILE=$work/fonts.conf
}

start_program() {
    "$program" "$@" 2>"$work/program.log" </dev/null &
    program_pid=$!
}

wait_for_window() {
    window=
    # By its class: the legacy title property that a name search reads depends on the locale.
    timeout 20 xdotool search --sync --onlyvisible --classname array-elements \
        >"$work/window" 2>/dev/null &
    local search=$! ended= code
    # Whichever comes first: the window, or the program's end.
    wait -n -p ended "$search" "$program_pid"
    code=$?
    if [[ $ended == "$program_pid" ]]; then
        kill "$search" 2>/dev/null
        program_pid=
        fail "the program ended with status $code before its window appeared"
    fi
    window=$(head -n 1 "$work/window")
    [[ -n $window ]] || fail "the window did not appear"
}

wait_for_end() {
    local seconds=$1
    timeout "$seconds" tail --pid="$program_pid" -f /dev/null ||
        fail "the program did not end within $seconds s"
    status=0
    wait "$program_pid" || status=$?
    program_pid=
}

expect_said() {
    local name=$1 expected=$2 text=$3 file=$4 lines
    lines=$(wc -l <"$file")
    if [[ $status != "$expected" || $lines != 1 ]] || ! grep -qF -- "$text" "$file"; then
        echo "$name: status $status, $lines lines on standard error, none saying «$text»:"
        cat "$file"
        failed=1
    fi
}
