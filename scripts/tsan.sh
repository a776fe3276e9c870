#!/usr/bin/env bash
# Builds the unit and widget tests with clang and ThreadSanitizer into build-tsan/ and
# runs the suites whose code runs on more than one thread. Extra arguments go to both
# test programs, e.g. --gtest_repeat=20.
set -euo pipefail
cd "$(dirname "$0")/.."

# The test suites (by part of their name) that hand work to another thread. A new
# suite whose code uses a thread belongs here.
thread_suites=(WriteQueue NoteSaver AttachmentQueue ImageLoader Writer)

source scripts/build_lib.sh
configure_build build-tsan -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNEL_THREAD_SANITIZER=ON -DVARNEL_BUILD_TESTS=ON -DVARNEL_BUILD_E2E=OFF
build_targets build-tsan varnel_unit_tests varnel_widget_tests

filter=$(printf '*%s*.*:' "${thread_suites[@]}")
export QT_QPA_PLATFORM=offscreen
# Qt and GLib are not instrumented: what their own code allocates, copies and frees is
# left out (their locks still count), and tests/tsan/QtHandoffs.cpp makes the order
# Qt's event queues give known, so every report is about our code.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 external_symbolizer_path=$symbolizer ${TSAN_OPTIONS:-}"
for test in varnel_unit_tests varnel_widget_tests; do
    echo "== $test (thread sanitizer: ${thread_suites[*]})"
    ./build-tsan/bin/$test --gtest_brief=1 --gtest_filter="${filter%:}" "$@"
done
