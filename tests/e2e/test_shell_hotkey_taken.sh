#!/usr/bin/env bash
# A hot key another client already holds is reported as the hotKey problem; the rest
# keeps working, and choosing a free key clears the problem.
set -euo pipefail
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
"$HELPERS/e2e_grab_key" e ctrl alt >"$E2E_WORK/grab.log" 2>&1 &
grabber=$!
until_true 5 grep -q grabbed "$E2E_WORK/grab.log" || fail "helper could not grab the key"

launch_varnel
expect_state problems hotKey

# The problem heads the tray menu; choosing it explains it in an alert.
until_true 5 test -n "$(tray_icon_geometry)" || fail "no tray item"
read -r ix iy iw ih <<<"$(tray_icon_geometry)"
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 3
until_true 10 test -n "$(menu_geometry)" || fail "no menu"
xdotool key Down Return
until_true 5 xdotool search --onlyvisible --name '^Varnel$' >/dev/null || fail "no alert"
alert=$(xdotool search --onlyvisible --name '^Varnel$' | head -n1)
read -r _ _ aw ah <<<"$(xwininfo -id "$alert" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print 0, 0, w, h}')"
[ "$aw" -gt 200 ] || fail "alert too small"
sleep 0.3
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/shell-hotkey-problem.png"
xdotool key Escape
until_true 5 bash -c "! xdotool search --onlyvisible --name '^Varnel$' >/dev/null" || fail "alert did not close"

# The panel is still reachable from automation.
post VarnelToggle
expect_state panelShown true
post VarnelHide
expect_state panelShown false

write_config '{"hotKey" : "ctrl+alt+k"}'
post VarnelReloadConfig
expect_state problems ""
expect_state hotKey ctrl+alt+k
xdotool key ctrl+alt+k
expect_state panelShown true

kill $grabber
echo PASS
