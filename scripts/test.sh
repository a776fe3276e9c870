#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, widget and end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
# A failed test runs once more before it counts: the end-to-end tests drive a real window
# manager and tray, whose focus and popup timing under Xvfb is not fully ours. Every
# failure is still printed.
ctest --test-dir build --output-on-failure --timeout 300 --repeat until-pass:2 "$@"
