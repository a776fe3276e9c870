#!/usr/bin/env bash
# Builds the unit and widget tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs them (not the end-to-end tests: they start the real binary
# many times and would take too long instrumented). Extra arguments go to both test
# programs, e.g. --gtest_filter=NoteStore*.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
[ -f build-asan/CMakeCache.txt ] || generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-asan "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNEL_SANITIZE=ON -DVARNEL_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan --parallel "$(nproc)" --target varnel_unit_tests varnel_widget_tests

export QT_QPA_PLATFORM=offscreen
# Leak detection stays on: neither our code nor Qt and fontconfig, as these tests use
# them, leaves anything behind, so no suppressions are needed.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for test in varnel_unit_tests varnel_widget_tests; do
    echo "== $test (address and undefined behaviour sanitizers)"
    ./build-asan/bin/$test --gtest_brief=1 "$@"
done
