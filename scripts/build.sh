#!/usr/bin/env bash
# Configures and builds into build/: the application (build/bin/varnel), the unit, widget
# and end-to-end tests. CMake options are passed on and win over these, e.g.
# -DVARNEL_BUILD_BENCH=ON for the benchmarks too, -DVARNEL_BUILD_TESTS=OFF for only what
# the end-to-end tests and the package need.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build_lib.sh
configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_BUILD_TESTS=ON "$@"
build_targets build
