#!/usr/bin/env bash
# Builds the program as a web page with Debian's emscripten: installs what is missing, builds
# build-web/site/ (a static site for any web server, with array-elements.html, the one-file
# page for file://) and prints its path.
#   ./build-web.sh           the site
#   ./build-web.sh --tests   everything, then the unit tests under node and the page's tests in
#                            headless Chromium and Firefox, driven by puppeteer-core from npm,
#                            and in WebKitGTK, driven through WebKitWebDriver
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

build=$project_root/build-web
# Emscripten builds its system libraries on first use; they are kept in the build tree rather
# than in the system's cache, which Debian's package keeps read-only (FROZEN_CACHE), and so a
# fresh build tree starts cold (a few minutes on two cores).
export EM_CACHE=$build/emscripten-cache
export EM_FROZEN_CACHE=
# Its system libraries compiled one file at a time, each named by its absolute path: Debian 13's
# emscripten (3.1.69) otherwise compiles them in batches, naming the files relative to the
# cache's build folder, and __FILE__ (which libc++abi's assertions keep in the .wasm) then reads
# ../../../../../../usr/share/emscripten/system/lib/..., one ../ for each folder in the cache's
# path, so that the page depended on the folder it was built in. (Emscripten maps such names
# away only when embuilder builds the libraries; later releases always do. Debian 12's 3.1.6
# never batches.) A cache whose stamp does not say so was built the other way, and is made again.
export EMCC_BATCH_BUILD=0
cache_stamp=$EM_CACHE/array-elements-libraries libraries_built="EMCC_BATCH_BUILD=$EMCC_BATCH_BUILD"
if [[ -d $EM_CACHE && $(cat "$cache_stamp" 2>/dev/null) != "$libraries_built" ]]; then
    rm -rf "$EM_CACHE"
fi
mkdir -p "$EM_CACHE"
echo "$libraries_built" >"$cache_stamp"
# Debian's emscripten runs its JavaScript tools with node, which finds their modules only here.
export NODE_PATH=/usr/share/nodejs

# Once what is missing is installed, node among it.
configure() {
    # Debian's emcmake would run node with --experimental-wasm-threads, which node 20 refuses;
    # and node's own fetch would take the place of the loader's file reading.
    local emulator
    emulator="$(command -v node);--no-experimental-fetch"
    emcmake cmake -S "$project_root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" "$@"
}

# The npm packages of the page's tests and benchmarks, exactly as tests/web/package-lock.json
# pins them, into tests/web/node_modules; again only when the lock file has changed since.
install_web_test_modules() {
    local folder=$project_root/tests/web
    if cmp -s "$folder/package-lock.json" "$folder/node_modules/.installed-from-lock"; then
        return
    fi
    # Debian's npm, unless a node of another origin brought its own.
    command -v npm >/dev/null || install_missing npm
    (cd "$folder" && npm ci --no-audit --no-fund)
    cp "$folder/package-lock.json" "$folder/node_modules/.installed-from-lock"
}

if [[ ${1:-} == --tests ]]; then
    install_missing "${web_test_packages[@]}"
    install_web_test_modules
    # The tests on again, where ./build-web.sh alone (as release.sh runs it) left them off.
    configure -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DARRAY_ELEMENTS_TESTS=ON
    cmake --build "$build" -j "$build_jobs"
    ctest --test-dir "$build" --output-on-failure -j "$build_jobs"
else
    install_missing "${web_packages[@]}"
    configure -DARRAY_ELEMENTS_TESTS=OFF
    cmake --build "$build" -j "$build_jobs"
fi
echo "$build/site"
