# Sourced by run.sh, check.sh, package.sh, build-windows.sh, build-web.sh, release.sh,
# packaging/check-in-clean-debian.sh and scripts/reproducibility-check.sh: installs the Debian
# packages that are missing, through sudo when not root, and nothing when all are there.

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# ARRAY_ELEMENTS_BUILD_JOBS sets how many at once (the reproducibility check varies it).
build_jobs=${ARRAY_ELEMENTS_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}

# The time a build writes into what it makes (the package's file times, the archives'): the last
# commit's, so that one commit always builds the same bytes. A source tarball has no history: git
# archive wrote the commit's time into scripts/source-date-epoch.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    if [[ -e $project_root/.git ]] &&
        SOURCE_DATE_EPOCH=$(git -C "$project_root" log -1 --format=%ct 2>/dev/null); then
        export SOURCE_DATE_EPOCH
    elif [[ $(<"$project_root/scripts/source-date-epoch") =~ ^[0-9]+$ ]]; then
        export SOURCE_DATE_EPOCH=$(<"$project_root/scripts/source-date-epoch")
    else
        unset SOURCE_DATE_EPOCH
    fi
fi

# The few packages whose names differ between Debian 12 (bookworm) and Debian 13 (trixie); the
# lists below take them from here. Another release is treated as the newest one known.
debian_release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
case $debian_release in
bookworm)
    freerdp_package=freerdp2-dev
    liberation_package=fonts-liberation2
    ;;
*)
    freerdp_package=freerdp3-dev
    # Liberation 2 itself; fonts-liberation2 is only a transitional package that brings it.
    liberation_package=fonts-liberation
    ;;
esac

# pandoc makes the handbook's pages from their Markdown, in every build: the .deb, the .exe and
# the MSI, and the site all carry the handbook.
handbook_packages=(pandoc)
# What building and running the program needs: dpkg-buildflags for the hardening Debian builds
# with, the X client library it asks whether its connection broke (found through pkg-config), and
# Qt's Wayland platform, so that it runs under a Wayland compositor too.
program_packages=(g++ make cmake dpkg-dev qt6-base-dev libxcb1-dev pkg-config qt6-wayland
                  "$liberation_package" "${handbook_packages[@]}")
# What building the Debian package needs on top: dpkg-shlibdeps and the file type check that
# CPack's DEB generator runs it with.
package_packages=(dpkg-dev file)
# What the tests and benchmarks need on top: a real X server, a tool to press its buttons, the
# .desktop checker; for the faults, X cookies, xkill, and the faces the program falls back on;
# for the screen reader's side of AT-SPI the accessibility bus, a private D-Bus session, pyatspi;
# for hearing the program through Orca itself, Orca and speech-dispatcher (whose generic module
# the test points at a file instead of a synthesizer), unshare for a PID namespace of Orca's own
# and ps to end what is left in it;
# for the package test what builds the package, the AppStream checker, groff for the manual
# pages and hardening-check (devscripts); for the Wayland end-to-end test weston, the FreeRDP library its probe is built on (2 on
# Debian 12, 3 on Debian 13, as each release's weston speaks), and openssl for the key weston's
# remote desktop backend wants; the X libraries of the end-to-end benchmark and its plain Xlib +
# Xft floor; for the GNOME end-to-end test and the benchmark's session mode a headless GNOME
# Shell with its XWayland, PipeWire for mutter's remote desktop, gnome-screenshot, python3-gi for
# the remote keyboard, and Qt's GTK theme, which the program must not load though a desktop
# installs it.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool desktop-file-utils
               xauth x11-utils fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35
               at-spi2-core dbus python3-pyatspi orca speech-dispatcher util-linux procps
               "${package_packages[@]}" appstream groff-base devscripts
               weston "$freerdp_package" openssl
               pkg-config libx11-dev libxft-dev libxdamage-dev libxtst-dev
               gnome-shell mutter xwayland gnome-screenshot pipewire wireplumber python3-gi
               qt6-gtk-platformtheme)
# What cross-compiling the Windows program needs: mingw-w64 with its POSIX threads,
# GoogleTest's sources, which the Windows build compiles for its tests, and wixl and msibuild
# (msitools) for its Windows Installer package.
windows_packages=(cmake make g++-mingw-w64-x86-64-posix googletest wixl msitools
                  "${handbook_packages[@]}")
# What running the Windows tests needs on top: Wine (64-bit only), the X libraries Wine's X11
# driver loads at run time, xwininfo to measure the window, and ImageMagick to read screenshots.
# Wine draws Arial with Liberation Sans, from program_packages.
windows_test_packages=("${windows_packages[@]}" wine wine64 libxrender1 libxrandr2 libxi6
                       libxcursor1 x11-utils imagemagick)
test_packages+=("${windows_test_packages[@]}")
# What building the web page needs (build-web.sh): emscripten (which brings node and python3),
# and the font the page's face is made from, with fontTools and Brotli to make it (a WOFF2 part).
web_packages=(cmake make emscripten "$liberation_package" python3-fonttools python3-brotli
              "${handbook_packages[@]}")
# What its tests need on top: GoogleTest's sources for the unit tests under node, Debian's
# Chromium and Firefox ESR, which the page's tests drive through puppeteer-core (from npm, see
# build-web.sh), and for the page heard through Orca, the window's Orca test's own session (an X
# server, the accessibility bus, Orca and speech-dispatcher); and WebKit, WebKitGTK driven through
# WebKitWebDriver (webkit2gtk-driver) on Xvfb, in a small browser of the tests' own written with
# WebKitGTK's and GTK's GObject bindings for Python.
web_test_packages=("${web_packages[@]}" googletest chromium firefox-esr xvfb xdotool at-spi2-core
                   dbus python3-pyatspi orca speech-dispatcher util-linux procps
                   webkit2gtk-driver python3-gi gir1.2-webkit2-4.1 gir1.2-gtk-3.0)
# What release.sh needs beside the builds' own: git for the source tarball, python3 for the site's
# zip. and the reproducibility check on top: faketime, to build again at another time, the
# locales' sources, to build in Russian, and diffoscope, to show what differs where a file does.
# The apt repository's indexes by apt-ftparchive (apt-utils), its signatures and SHA256SUMS.asc
# by GnuPG, the Windows files' Authenticode signatures by osslsigncode (with openssl to try the
# certificate first), the installer's codes read by msiinfo (msitools), the winget manifests
# checked against winget's schemas by python3-jsonschema, read with python3-yaml.
release_packages=(git python3 apt-utils gnupg gpgv xz-utils osslsigncode openssl msitools
                  python3-jsonschema python3-yaml)
reproducibility_packages=("${release_packages[@]}" faketime locales diffoscope-minimal)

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
    # Another apt (an unattended upgrade, a second build) may hold the lock for a while: wait for
    # it rather than fail.
    local wait_for_lock=(-o DPkg::Lock::Timeout=900)
    "${sudo[@]}" apt-get "${wait_for_lock[@]}" update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
}
