#!/usr/bin/env bash
# Writes pictures of the panel, the cards and the small views, light and dark, into FOLDER
# (by default build/shots) for a person to look at: ./bench/shots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build/shots}
source scripts/build_lib.sh
configure_build build -DVARNEL_BUILD_BENCH=ON
build_targets build varnel_shots
QT_QPA_PLATFORM=offscreen build/bin/varnel_shots "$folder"
