#!/usr/bin/env bash
# Runs one end-to-end test script against the real binary: a private session bus,
# Xvfb at 1920x1080 with openbox, and fresh support, config and runtime folders.
#   run.sh TEST_SCRIPT VARNEL_BINARY
set -euo pipefail
script=$1
binary=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
export VARNEL_BIN=$binary VARNEL_SUPPORT_DIR=$work/support VARNEL_AUTOMATION=1 E2E_WORK=$work E2E_LIB=$here/lib.sh
# Not exec: the trap above must still remove the work folder.
rc=0
dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  # Tests assume a managed screen: wait until openbox has announced itself.
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  bash "$0"; rc=$?
  kill $wm 2>/dev/null || true
  exit $rc' "$script" || rc=$?
exit $rc
