#!/usr/bin/env bash
# Builds the unit and widget tests with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs them, one process per test, as many at a time as there are
# cores. The end-to-end tests are not among them: they start the real binary many times
# and would take too long instrumented. The fuzz targets (bench/fuzz.sh) share the
# folder and the libraries. Extra arguments go to both test programs instead, run whole,
# e.g. --gtest_filter=NoteStore*.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_lib.sh
configure_asan_build
build_targets build-asan varnel_unit_tests varnel_widget_tests

export QT_QPA_PLATFORM=offscreen
# Leak detection stays on: neither our code nor Qt and fontconfig, as these tests use
# them, leaves anything behind, so no suppressions are needed.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:external_symbolizer_path=$symbolizer
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:external_symbolizer_path=$symbolizer
if [ $# -eq 0 ]; then
    echo "== unit and widget tests (address and undefined behaviour sanitizers)"
    ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" -L '^(unit|widget)$' --timeout 120
    exit
fi
for test in varnel_unit_tests varnel_widget_tests; do
    echo "== $test (address and undefined behaviour sanitizers)"
    ./build-asan/bin/$test --gtest_brief=1 "$@"
done
