#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   setup  the Debian packages (scripts/setup.sh);
#   build  the optimised program, the end-to-end tests' helpers and the package (build/);
#   e2e    the end-to-end tests and the package checks on that program, side by side;
#   unit   the unit and widget tests, built with clang under AddressSanitizer and
#          UndefinedBehaviorSanitizer (scripts/sanitize.sh, build-asan/).
#   scripts/test.sh [STEP...]    (all four steps, in this order, by default)
set -euo pipefail
cd "$(dirname "$0")/.."
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(setup build e2e unit)
for step in "${steps[@]}"; do
    case $step in
    setup) ./scripts/setup.sh ;;
    build) ./scripts/build.sh -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_E2E=ON ;;
    e2e)
        # Each test has a display, a bus and folders of its own; those that share
        # something of the machine's are marked to run alone (tests/CMakeLists.txt).
        # A test drives a server, a window manager and the program: two cores for each
        # keeps them as quick as on an idle machine (a two-core machine runs them one by one).
        jobs=${E2E_JOBS:-$(($(nproc) / 2))}
        ctest --test-dir build --output-on-failure --parallel "$((jobs > 0 ? jobs : 1))" -L '^(e2e|package)$'
        ;;
    unit) ./scripts/sanitize.sh ;;
    *)
        echo "scripts/test.sh: unknown step '$step' (setup, build, e2e, unit)" >&2
        exit 2
        ;;
    esac
done
