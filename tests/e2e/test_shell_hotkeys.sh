#!/usr/bin/env bash
# The global hot key pressed in another client toggles the panel; the Shift variant
# pins it open and, pressed again, unpins it, each time through config.json.
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
start_app
wait_state panelShown false
wait_state problems ""

xdotool key ctrl+alt+e
wait_state panelShown true
xdotool key ctrl+alt+e
wait_state panelShown false

xdotool key ctrl+alt+shift+e
wait_state pinned true
wait_state panelShown true
grep -q '"pinned" : true' "$CONFIG" || fail "pinned not written"

xdotool key ctrl+alt+shift+e
wait_state pinned false
wait_state panelShown true
grep -q '"pinned" : false' "$CONFIG" || fail "unpinned not written"

# Pinned and hidden: the Shift hot key only shows.
xdotool key ctrl+alt+shift+e
wait_state pinned true
xdotool key ctrl+alt+e
wait_state panelShown false
xdotool key ctrl+alt+shift+e
wait_state panelShown true
wait_state pinned true
log "ok"
