#!/usr/bin/env bash
# The panel's chrome on a real screen: resizing by command and by dragging the grip, and
# mirroring the grip and the rows when the edge changes in config.json.
source "$(dirname "$0")/shell_lib.sh"

# config_panel_size: panelSize as config.json holds it (empty when it has none).
config_panel_size() { sed -n 's/.*"panelSize" : \([0-9.]*\).*/\1/p' "$CONFIG"; }

not_first_run
write_config '{"edge" : "right"}'
start_app
post VarnelShow
wait_state panelShown true
expect_panel_at 1520 12 400
[ "$(state gripFrame)" = "16x56@0" ] || fail "gripFrame $(state gripFrame) docked right"
shot "chrome-right" >/dev/null

log "VarnelResizeTo: only a plain number"
post VarnelResizeTo " 600"
post VarnelResizeTo "600px"
post VarnelResizeTo 500
expect_panel_at 1420 12 500
wait_state panelSize 500
[ "$(config_panel_size)" = "500" ] || fail "config.json has panelSize '$(config_panel_size)', expected 500"
layout=$(state layoutDebug)
case "$layout" in
"bar["*",14 "*"x28] scroll[0,53 484x"*) ;;
*) fail "layoutDebug '$layout'" ;;
esac

log "grip drag: the window follows, config.json is written once, on release"
read -r px py _ _ <<<"$(panel_geometry)"
gx=$((px + 8)) gy=$((py + 96 + 28))
xdotool mousemove "$gx" "$gy"
sleep 0.3
xdotool mousedown 1
for step in 20 40 60 80 100; do
    xdotool mousemove $((gx - step)) "$gy"
    sleep 0.1
done
expect_panel_at 1320 12 600
[ "$(config_panel_size)" = "500" ] || fail "config.json written during the drag: $(config_panel_size)"
xdotool mouseup 1
wait_for 5 bash -c "grep -q '\"panelSize\" : 600' '$CONFIG'" || fail "config.json has panelSize '$(config_panel_size)' after the drag"
wait_state panelSize 600
[ "$(state panelShown)" = "true" ] || fail "the panel hid during the drag"

log "edge change by config.json mirrors the chrome"
write_config '{"edge" : "left", "panelSize" : 600}'
post VarnelReloadConfig
expect_panel_at 0 12 600
wait_state gripFrame "16x56@584"
layout=$(state layoutDebug)
case "$layout" in
"bar["*",14 "*"x28] scroll[0,53 584x"*) ;;
*) fail "layoutDebug '$layout' docked left" ;;
esac
[ "$(state edge)" = "left" ] || fail "edge is $(state edge)"
shot "chrome-left" >/dev/null

write_config '{"edge" : "right", "panelSize" : 600}'
post VarnelReloadConfig
expect_panel_at 1320 12 600
wait_state gripFrame "16x56@0"
stop_app
log "ok"
