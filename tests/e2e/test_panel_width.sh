#!/usr/bin/env bash
# The panel is never wider than the screen it opens on less the grip's room, whatever
# panelSize says, and config.json keeps what the user set; a drag of the grip to the screen's
# edge stores no more than fits; at the narrowest the rows and the cards still lay out.
# A second display at 800x600 plays a small monitor.
source "$(dirname "$0")/shell_lib.sh"

config_panel_size() { sed -n 's/.*"panelSize" : \([0-9.]*\).*/\1/p' "$CONFIG"; }

not_first_run
printf '# Groceries\n\n- [ ] milk\n- [x] bread\n- [ ] eggs and a long line that wraps around the card\n' \
    >"$VARNEL_SUPPORT_DIR/groceries.md"
write_config '{"animationDuration" : 0, "hideOnPointerExit" : false, "panelSize" : 2000}'

log "2000 on a 1920 screen"
start_app
post VarnelShow
wait_state panelShown true
expect_panel_at 16 12 1904
shot "width-2000-on-1920" >/dev/null
[ "$(state panelSize)" = "2000" ] || fail "panelSize is $(state panelSize) in effect"
[ "$(config_panel_size)" = "2000" ] || fail "config.json has panelSize $(config_panel_size)"
[ "$(state gripFrame)" = "16x56@0" ] || fail "gripFrame $(state gripFrame)"

log "the grip dragged to the screen's edge"
read -r px py _ _ <<<"$(panel_geometry)"
gx=$((px + 8)) gy=$((py + 96 + 28))
xdotool mousemove "$gx" "$gy"
sleep 0.3
xdotool mousedown 1
for x in $((gx - 10)) $((gx - 20)) 0; do
    xdotool mousemove "$x" "$gy"
    sleep 0.1
done
expect_panel_at 16 12 1904
xdotool mouseup 1
wait_for 5 bash -c "! grep -q '\"panelSize\" : 2000' '$CONFIG'" || fail "the release wrote nothing"
[ "$(config_panel_size)" = "1904" ] || fail "the drag to the edge stored $(config_panel_size)"
expect_panel_at 16 12 1904

log "the narrowest panel"
post VarnelResizeTo 120
expect_panel_at 1640 12 280
wait_for 5 bash -c "grep -q '\"panelSize\" : 280' '$CONFIG'" || fail "stored $(config_panel_size)"
sleep 0.5
shot "width-minimum" >/dev/null
stop_app

log "a width kept from a bigger monitor, on 800x600"
exec 5>"$E2E_WORK/display"
Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp >"$E2E_WORK/xvfb-small.log" 2>&1 &
_E2E_PIDS+=("$!")
exec 5>&-
wait_for 10 test -s "$E2E_WORK/display" || fail "the 800x600 display did not start"
small=:$(cat "$E2E_WORK/display")
DISPLAY=$small bg_start "$E2E_WORK/openbox-small.log" openbox
wait_for 5 bash -c "DISPLAY=$small xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    fail "no window manager on the small display"
write_config '{"animationDuration" : 0, "hideOnPointerExit" : false, "panelSize" : 1000}'
export DISPLAY=$small
start_app
post VarnelShow
wait_state panelShown true
expect_panel_at 16 12 784
[ "$(config_panel_size)" = "1000" ] || fail "config.json has panelSize $(config_panel_size)"
shot "width-1000-on-800" >/dev/null
stop_app
log "ok"
