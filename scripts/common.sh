# Shared by run.sh and check.sh: installs the Debian packages that are missing, through sudo
# when not root, and nothing when all are there.

set -euo pipefail

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# What building and running the program needs.
program_packages=(g++ make cmake qt6-base-dev fonts-liberation2)
# What the tests and benchmarks need on top: a real X server, a tool to press its buttons, the X
# client library the probe of the end-to-end test closes windows with, the .desktop checker, and
# the X libraries of the end-to-end benchmark and its plain Xlib + Xft floor.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool libxcb1-dev
               desktop-file-utils pkg-config libx11-dev libxft-dev libxdamage-dev libxtst-dev)

install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} == 0)); then
        return
    fi
    local sudo=()
    if (($(id -u) != 0)); then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}
