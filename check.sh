#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in an ordinary build,
# then the unit and widget tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the web build's tests under node, Chromium and Firefox, then the Windows build's tests
# under Wine, and last the release, built twice to see that it is reproducible.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing "${program_packages[@]}" "${test_packages[@]}"

cmake -S "$project_root" -B "$project_root/build" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$project_root/build" -j "$build_jobs"
ctest --test-dir "$project_root/build" --output-on-failure -j "$build_jobs"

cmake -S "$project_root" -B "$project_root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
    -DARRAY_ELEMENTS_SANITIZE=ON -DARRAY_ELEMENTS_BENCHMARKS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# Only what those tests run: the program and the end-to-end probe are not built a second time.
cmake --build "$project_root/build-sanitize" -j "$build_jobs" --target unitAndWidgetTests
ctest --test-dir "$project_root/build-sanitize" --output-on-failure -j "$build_jobs" -L 'unit|widget'

# The web page, built with emscripten: the unit tests of the toolkit-free layers under node, and
# the page itself in headless Chromium and Firefox.
"$project_root/build-web.sh" --tests

# The Windows program, cross-compiled, and its tests under Wine: the unit tests, the window
# tests and the end-to-end test.
"$project_root/build-windows.sh" --tests

# The release, built twice from this commit with release.sh, in other folders, a day apart and
# under another umask, time zone, locale and number of jobs: every artifact the same file, and
# all of them naming the one version.
"$project_root/scripts/reproducibility-check.sh"
