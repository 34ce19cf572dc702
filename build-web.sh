#!/usr/bin/env bash
# Builds the program as a web page with Debian's emscripten: installs what is missing, builds
# build-web/site/ (a static site for any web server, with array-elements.html, the one-file
# page for file://) and prints its path.
#   ./build-web.sh           the site
#   ./build-web.sh --tests   everything, then the unit tests under node and the page's tests in
#                            headless Chromium
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

build=$project_root/build-web
# Emscripten builds its system libraries on first use; they are kept in the build tree rather
# than in the system's cache, which Debian's package keeps read-only (FROZEN_CACHE), and so a
# fresh build tree starts cold (a few minutes on two cores).
export EM_CACHE=$build/emscripten-cache
export EM_FROZEN_CACHE=
# Debian's emscripten runs its JavaScript tools with node, which finds their modules only here.
export NODE_PATH=/usr/share/nodejs
configure() {
    # Debian's emcmake would run node with --experimental-wasm-threads, which node 20 refuses;
    # and node's own fetch would take the place of the loader's file reading. Node is looked
    # for here, once install_missing has brought it: on a fresh machine it is not there before.
    local emulator
    emulator="$(command -v node);--no-experimental-fetch"
    emcmake cmake -S "$project_root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" "$@"
}

if [[ ${1:-} == --tests ]]; then
    install_missing "${web_test_packages[@]}"
    configure -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    cmake --build "$build" -j "$build_jobs"
    ctest --test-dir "$build" --output-on-failure -j "$build_jobs"
else
    install_missing "${web_packages[@]}"
    configure -DARRAY_ELEMENTS_TESTS=OFF
    cmake --build "$build" -j "$build_jobs"
fi
echo "$build/site"
