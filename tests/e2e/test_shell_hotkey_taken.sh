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
