#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in an ordinary build,
# then the unit and widget tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
source "$(dirname "$0")/scripts/common.sh"

install_missing "${program_packages[@]}" "${test_packages[@]}"

cmake -S "$project_root" -B "$project_root/build" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$project_root/build" -j "$jobs"
ctest --test-dir "$project_root/build" --output-on-failure -j "$jobs"

cmake -S "$project_root" -B "$project_root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
    -DARRAY_ELEMENTS_SANITIZE=ON -DARRAY_ELEMENTS_BENCHMARKS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
# Only what those tests run: the program and the end-to-end probe are not built a second time.
cmake --build "$project_root/build-sanitize" -j "$jobs" --target runtimeTests exerciseTests \
    formTests contrastTests FormWindowTest PrintAreaTest AccessibilityTest
ctest --test-dir "$project_root/build-sanitize" --output-on-failure -j "$jobs" -L 'unit|widget'
