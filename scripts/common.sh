# Shared by run.sh and check.sh: installs the Debian packages that are missing, through sudo
# when not root, and nothing when all are there.

set -euo pipefail

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

# What building and running the program needs: the X client library it asks whether its
# connection broke, and Qt's Wayland platform, so that it runs under a Wayland compositor too.
program_packages=(g++ make cmake qt6-base-dev libxcb1-dev qt6-wayland fonts-liberation2)
# What the tests and benchmarks need on top: a real X server, a tool to press its buttons, the
# .desktop checker; for the faults, X cookies, xkill, a Wayland compositor to end, and the faces
# the program falls back on.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool desktop-file-utils
               xauth x11-utils weston fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35)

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
