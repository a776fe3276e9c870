#!/usr/bin/env bash
# The global hot key pressed in another client toggles the panel; the Shift variant
# pins it open and, pressed again, unpins it, each time through config.json.
set -euo pipefail
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
launch_varnel
expect_state panelShown false
expect_state problems ""

xdotool key ctrl+alt+e
expect_state panelShown true
xdotool key ctrl+alt+e
expect_state panelShown false

xdotool key ctrl+alt+shift+e
expect_state pinned true
expect_state panelShown true
grep -q '"pinned" : true' "$VARNEL_SUPPORT_DIR/config.json" || fail "pinned not written"

xdotool key ctrl+alt+shift+e
expect_state pinned false
expect_state panelShown true
grep -q '"pinned" : false' "$VARNEL_SUPPORT_DIR/config.json" || fail "unpinned not written"

# Pinned and hidden: the Shift hot key only shows.
xdotool key ctrl+alt+shift+e
expect_state pinned true
xdotool key ctrl+alt+e
expect_state panelShown false
xdotool key ctrl+alt+shift+e
expect_state panelShown true
expect_state pinned true
echo PASS
