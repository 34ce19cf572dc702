#!/usr/bin/env bash
# Start-up to the window shown, under Xvfb, for the program and for a bare Qt window with one
# button: the median of several starts of each, from exec to the window being mapped and viewable
# (Qt maps a window once its first frame is ready).
# Usage: bench/startup.sh BUILD-DIR [RUNS]
set -euo pipefail
build=$1 runs=${2:-15}
work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

# Milliseconds from exec to the window being visible, once.
start_once() {
    local program=$1 started ended pid window
    started=$(date +%s%N)
    "$program" 2>/dev/null &
    pid=$!
    # Polled by hand: xdotool's own --sync waits half a second between looks.
    window=
    for _ in $(seq 4000); do
        window=$(xdotool search --onlyvisible --classname "$(basename "$program")" 2>/dev/null | head -n 1) || true
        [[ -n $window ]] && break
        sleep 0.005
    done
    ended=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    [[ -n $window ]] || { echo "no window from $program" >&2; exit 1; }
    echo $(((ended - started) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

for program in "$build/bench/bare-window" "$build/window/array-elements"; do
    start_once "$program" >/dev/null # warm the file cache
    for _ in $(seq "$runs"); do start_once "$program"; done >"$work/$(basename "$program")"
done
bare=$(median <"$work/bare-window")
ours=$(median <"$work/array-elements")
echo "bare Qt window: ${bare} ms, array-elements: ${ours} ms (median of $runs starts)"
awk -v b="$bare" -v o="$ours" 'BEGIN {printf "our layer adds %.0f%%\n", (o - b) * 100 / b}'
