#!/usr/bin/env bash
# Installs what is missing, builds the program for release and makes its Debian package in
# build-release/, ready for `apt install ./build-release/array-elements_*.deb`.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing "${program_packages[@]}" "${package_packages[@]}"
cmake -S "$project_root" -B "$project_root/build-release" -DCMAKE_BUILD_TYPE=Release \
    -DARRAY_ELEMENTS_TESTS=OFF -DARRAY_ELEMENTS_BENCHMARKS=OFF
cmake --build "$project_root/build-release" --target arrayElements -j "$build_jobs"
# The package's own members (its control and data archives) take the umask's modes as CPack
# writes them: the package is to be the same bytes whoever builds it.
umask 022
cpack --config "$project_root/build-release/CPackConfig.cmake" -B "$project_root/build-release"
