#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

install_missing "${program_packages[@]}"
cmake -S "$project_root" -B "$project_root/build-release" -DCMAKE_BUILD_TYPE=Release \
    -DARRAY_ELEMENTS_TESTS=OFF -DARRAY_ELEMENTS_BENCHMARKS=OFF
cmake --build "$project_root/build-release" --target arrayElements -j "$build_jobs"
exec "$project_root/build-release/window/array-elements"
