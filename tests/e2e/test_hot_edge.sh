#!/usr/bin/env bash
# The hot edge on a real screen: resting the pointer at the docked edge opens the panel
# after the dwell, only in the span, on either edge, never at an edge another monitor
# touches. The pointer moves with XTest (xdotool mousemove_relative): a warp gives the
# program no raw motion.
source "$(dirname "$0")/shell_lib.sh"

ms() { echo $(($(date +%s%N) / 1000000)); }

not_first_run
start_tray left

log "docked right: opens after the dwell and not before"
write_config '{"edge" : "right", "hotEdgeDwell" : 1}'
start_app
wait_state hotEdgeArmed true
rest_far 960 540
start=$(ms)
xdotool mousemove_relative 2000 0 # stops at x = 1919
wait_state panelShown true 5
elapsed=$(($(ms) - start))
log "open ${elapsed} ms after reaching the edge (by the state report)"
[ "$elapsed" -ge 1000 ] || fail "opened ${elapsed} ms after reaching the edge, before the 1 s dwell"
[ "$(state panelKey)" = true ] || fail "a panel opened by resting takes the keyboard"
[ "$(state hotEdgeArmed)" = false ] || fail "the edge is watched while the panel is shown"
expect_panel_at 1520 12 400
shot "hot-edge-right" >/dev/null
post VarnelHide
wait_state panelShown false
wait_state hotEdgeArmed true

log "leaving the strip before the dwell is over cancels it"
rest_far 960 540
xdotool mousemove_relative 2000 0
sleep 0.5
xdotool mousemove_relative -- -300 0
stays_hidden 1.5 "after leaving the strip"
stop_app

log "span top: the middle of the edge is cold, its upper eighth hot"
write_config '{"edge" : "right", "hotEdgeDwell" : 0.2, "hotEdgeSpan" : "top"}'
start_app
rest_far 960 540
xdotool mousemove_relative 2000 0
stays_hidden 1.5 "in the middle of the edge with span top"
xdotool mousemove_relative -- 0 -400 # y = 140: 5 points below the upper eighth
stays_hidden 1 "5 points below the upper eighth"
xdotool mousemove_relative -- 0 -5
wait_state panelShown true 5
stop_app
stop_tray

log "docked left"
start_tray right
write_config '{"edge" : "left", "hotEdgeDwell" : 0.2}'
start_app
rest_far 960 540
xdotool mousemove_relative -- -2000 0
wait_state panelShown true 5
expect_panel_at 0 12 400
shot "hot-edge-left" >/dev/null
stop_app
stop_tray
log "ok"
