#!/usr/bin/env bash
# Two monitors side by side (RandR monitors on the one Xvfb screen): the panel opens on the
# monitor under the pointer, and dragging its grip across the boundary keeps it anchored to
# its own monitor's edge, no wider than that monitor less the grip's room.
source "$(dirname "$0")/shell_lib.sh"

config_panel_size() { sed -n 's/.*"panelSize" : \([0-9.]*\).*/\1/p' "$CONFIG"; }

# The output's own monitor spans the whole screen and cannot be narrowed; the program takes the
# first monitor that holds the pointer, so the two halves go first.
xrandr --setmonitor left 960/254x1080/286+0+0 none || skip "no RandR monitors on this server"
xrandr --setmonitor right 960/254x1080/286+960+0 none || skip "no RandR monitors on this server"

not_first_run
write_config '{"animationDuration" : 0, "hideOnPointerExit" : false}'
start_app
# Here the very first show now and then ends on the left monitor's edge whatever the pointer
# (openbox appears to move a new window mapped beyond every monitor onto the primary one); the
# test measures from the second show.
post VarnelShow
wait_state panelShown true
post VarnelHide
wait_state panelShown false
xdotool mousemove 1500 700
post VarnelShow
wait_state panelShown true
expect_panel_at 1520 12 400
shot "panel-right-monitor-of-two" >/dev/null

log "the grip dragged across the boundary onto the left monitor"
read -r px py _ _ <<<"$(panel_geometry)"
gx=$((px + 8)) gy=$((py + 96 + 28))
xdotool mousemove "$gx" "$gy"
sleep 0.3
xdotool mousedown 1
for x in $(seq $((gx - 100)) -100 100); do
    xdotool mousemove "$x" "$gy"
    sleep 0.05
    read -r wx _ ww _ <<<"$(panel_geometry)"
    [ $((wx + ww)) -eq 1920 ] || fail "with the pointer at $x the panel is at x=$wx, $ww wide"
    [ "$wx" -ge 976 ] || fail "with the pointer at $x the panel reaches the left monitor (x=$wx)"
done
expect_panel_at 976 12 944
shot "panel-grip-across-monitors" >/dev/null
xdotool mouseup 1
wait_for 5 bash -c "grep -q '\"panelSize\" : 944' '$CONFIG'" || fail "stored panelSize $(config_panel_size)"
expect_panel_at 976 12 944
[ "$(state panelShown)" = "true" ] || fail "the panel hid during the drag"
stop_app
log "ok"
