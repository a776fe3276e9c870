#!/usr/bin/env bash
# The end-to-end kill loop at full length: 200 kills (or COUNT) under the e2e harness.
#   bench/kill_loop.sh [COUNT]      (after ./scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
KILL_LOOP_COUNT=${1:-200} exec tests/e2e/run.sh tests/e2e/test_kill_loop.sh "$PWD/build/bin/varnel"
