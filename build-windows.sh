#!/usr/bin/env bash
# Cross-compiles the Windows program on Debian: installs what is missing, builds one statically
# linked build-windows/win32/array-elements.exe that runs on a bare Windows and its Windows
# Installer package build-windows/packaging/windows/array-elements-<version>-x64.msi, and prints
# their paths as its last two lines, the .exe's first.
#   ./build-windows.sh           the program
#   ./build-windows.sh --tests   everything, then every Windows test under Wine
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

build=$project_root/build-windows
if [[ ${1:-} == --tests ]]; then
    install_missing "${program_packages[@]}" "${windows_test_packages[@]}"
    cmake -S "$project_root" -B "$build" --toolchain "$project_root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
    cmake --build "$build" -j "$build_jobs"
    ctest --test-dir "$build" --output-on-failure -j "$build_jobs"
else
    install_missing "${windows_packages[@]}"
    cmake -S "$project_root" -B "$build" --toolchain "$project_root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" --target arrayElements arrayElementsMsi -j "$build_jobs"
fi
echo "$build/win32/array-elements.exe"
sed -n 's/^ARRAY_ELEMENTS_MSI:INTERNAL=//p' "$build/CMakeCache.txt"
