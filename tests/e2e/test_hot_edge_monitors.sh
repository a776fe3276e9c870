#!/usr/bin/env bash
# Two monitors side by side (RandR monitors splitting the 1920-point screen): the edges where
# they meet never open the panel, the outer edges do.
source "$(dirname "$0")/shell_lib.sh"

xrandr --setmonitor LEFT-HALF 960/254x1080/286+0+0 screen >/dev/null ||
    fail "cannot make the left monitor"
xrandr --setmonitor RIGHT-HALF 960/254x1080/286+960+0 none >/dev/null ||
    fail "cannot make the right monitor"
[ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] || fail "monitors: $(xrandr --listmonitors)"

not_first_run
start_tray left
write_config '{"edge" : "right", "hotEdgeDwell" : 0.2}'
start_app

log "docked right: the left monitor's right edge meets the right monitor"
rest_far 500 540
xdotool mousemove_relative 459 0
[ "$(xdotool getmouselocation | sed 's/x:\([0-9]*\).*/\1/')" = 959 ] || fail "pointer not at x = 959"
stays_hidden 1.5 "at the inner edge"
xdotool mousemove_relative 960 0
wait_state panelShown true 5
expect_panel_at 1520 12 400
post VarnelHide
wait_state panelShown false
stop_app
stop_tray

log "docked left: the right monitor's left edge meets the left monitor"
start_tray right
write_config '{"edge" : "left", "hotEdgeDwell" : 0.2}'
start_app
rest_far 1400 540
xdotool mousemove_relative -- -440 0 # x = 960, the right monitor's first column
[ "$(xdotool getmouselocation | sed 's/x:\([0-9]*\).*/\1/')" = 960 ] || fail "pointer not at x = 960"
stays_hidden 1.5 "at the inner edge"
rest_far 500 540
xdotool mousemove_relative -- -600 0
wait_state panelShown true 5
expect_panel_at 0 12 400
xdotool key ctrl+alt+e
wait_state panelShown false

# The program sees two screens: by the hot key, the panel opens at the left side of the
# monitor under the pointer, which is the inner edge here.
xdotool mousemove 1400 540
xdotool key ctrl+alt+e
wait_state panelShown true
expect_panel_at 960 12 400
shot "hot-edge-monitors-hot-key" >/dev/null
stop_app
stop_tray
log "ok"
