# Sourced by every script that needs an X server of its own: the end-to-end tests, the screen
# reader's run and the benchmarks.
#
#   start_xvfb [XVFB-OPTION...]   starts a private Xvfb (default screen 1024x768x24) and sets
#                                 xvfb_pid and xvfb_display (":N"); needs $work, a private folder.
#                                 Returns 1, with Xvfb's own words on standard error, when the
#                                 server does not start.
start_xvfb() {
    (($# > 0)) || set -- -screen 0 1024x768x24
    # -displayfd picks a free display, so parallel runs never collide, and writes its number once
    # the server is ready: read from a fifo, that is a real wait, and an Xvfb that fails closes
    # the fifo and ends the wait.
    local fifo number=
    fifo=$(mktemp -u "$work/display-XXXXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$fifo" 2>>"$work/xvfb.log" &
    xvfb_pid=$!
    read -r -t 30 number <"$fifo" || true
    rm -f "$fifo"
    if [[ -z $number ]]; then
        echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    fi
    xvfb_display=:$number
}
