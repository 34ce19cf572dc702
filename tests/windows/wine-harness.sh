# Sourced by the end-to-end tests that run the Windows program under Wine, after
# tests/e2e/harness.sh: the given Wine prefix, quiet, and at the end the program and the Wine
# server stopped before the harness's own servers.
# Usage: use_wine_prefix PREFIX
use_wine_prefix() {
    export WINEPREFIX=$(realpath -m "$1") WINEDEBUG=-all
    trap end_wine EXIT
}

end_wine() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
    # Without the wait, the next Wine program can meet a server still shutting down, which takes
    # the new client and never maps its window.
    wineserver -k 2>/dev/null || true
    wineserver -w
    end_harness
}
