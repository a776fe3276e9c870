#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, widget and end-to-end.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
ctest --test-dir build --output-on-failure --timeout 300 "$@"
