#!/usr/bin/env bash
# Another window taking the keyboard hides an unpinned panel; a pinned one stays.
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
start_app
bg_start "$E2E_WORK/other.log" xmessage -geometry 300x100+200+200 -name other "another application"
wait_for 5 xdotool search --onlyvisible --classname other || fail "no other window"
other=$(xdotool search --onlyvisible --classname other | head -n1)
focus_other() { xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus "$other"; }

post VarnelShow
wait_state panelShown true
wait_state panelKey true
focus_other
wait_state panelShown false

post VarnelTogglePin
post VarnelShow
wait_state panelShown true
wait_state panelKey true
focus_other
wait_state panelKey false
wait_state panelShown true
log "ok"
