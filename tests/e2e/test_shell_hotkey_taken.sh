#!/usr/bin/env bash
# A hot key another client already holds is reported as the hotKey problem: it heads
# the tray menu and is explained in an alert. The rest keeps working, and a free key
# clears the problem.
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
holder=$E2E_WORK/holder.out
bg_start "$holder" "$PROBE" hotkey 14 0x1800 # ctrl+alt+e
wait_for 10 grep -qx registered "$holder" || fail "the other client could not grab the key"

start_app
wait_state problems hotKey

click_tray_icon 3
wait_for 10 menu_open || fail "no menu"
xdotool key Down Return
alert_shown() { xdotool search --onlyvisible --name '^Varnel$'; }
wait_for 5 alert_shown || fail "no alert"
alert=$(alert_shown | head -n1)
read -r _ _ width _ <<<"$(_geometry_of "$alert")"
[ "$width" -gt 200 ] || fail "alert too small"
sleep 0.3
shot shell-hotkey-problem >/dev/null
xdotool key Escape
alert_gone() { ! alert_shown; }
wait_for 5 alert_gone || fail "the alert did not close"
focus_left_alert() { [ "$(xdotool getwindowfocus)" != "$alert" ]; }
wait_for 5 focus_left_alert || fail "the alert kept the keyboard"

# The panel is still reachable from automation, and takes the keyboard. Right after an
# alert closes the window manager may still hand the keyboard to another window, which
# hides the panel as any loss of focus does; a second show then stays.
shown_and_key() { report_state && grep -qx panelShown=true "$STATE_FILE" && grep -qx panelKey=true "$STATE_FILE"; }
show_until_it_stays() { post VarnelShow; sleep 0.5; shown_and_key; }
wait_for 5 show_until_it_stays || fail "the panel did not stay shown with the keyboard after VarnelShow"
post VarnelHide
wait_state panelShown false

write_config '{"hotKey" : "ctrl+alt+k"}'
post VarnelReloadConfig
wait_state problems ""
wait_state hotKey ctrl+alt+k
xdotool key ctrl+alt+k
panel_shown() { report_state && grep -qx panelShown=true "$STATE_FILE"; }
wait_for 5 panel_shown || fail "the free hot key ctrl+alt+k did not show the panel"
log "ok"
