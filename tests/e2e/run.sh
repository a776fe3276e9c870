#!/usr/bin/env bash
# Runs one end-to-end test script against the real binary: a private session bus,
# Xvfb at 1920x1080 with openbox, and a fresh support folder.
#   run.sh TEST_SCRIPT VARNEL_BINARY
set -euo pipefail
script=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VARNEL_BIN=$binary VARNEL_SUPPORT_DIR=$work/support VARNEL_AUTOMATION=1 E2E_WORK=$work E2E_LIB=$here/lib.sh
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  bash "$0"; rc=$?
  kill $wm 2>/dev/null || true
  exit $rc' "$script"
