#!/usr/bin/env bash
# A malformed config.json is reported and never touched, not even by pinning; once
# fixed, Reload Configuration clears the problem and pinning writes the file again.
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
write_config '{
  "edge" : "left",
  "panelSize" : 500,
'
cp "$CONFIG" "$E2E_WORK/broken.json"

start_app
wait_state problems config
wait_state edge right
wait_state panelSize 400

post VarnelTogglePin
wait_state pinned true
post VarnelReloadConfig
wait_state problems config
cmp "$CONFIG" "$E2E_WORK/broken.json" || fail "the malformed config.json was changed"

write_config '{"edge" : "left", "panelSize" : 500}'
post VarnelReloadConfig
wait_state problems ""
wait_state edge left
wait_state panelSize 500
wait_state pinned false

post VarnelTogglePin
wait_state pinned true
grep -q '"pinned" : true' "$CONFIG" || fail "the pin was not written"
grep -q '"panelSize" : 500' "$CONFIG" || fail "a hand-edited key was lost"

# A missing file is created with the defaults and is no problem.
rm "$CONFIG"
post VarnelReloadConfig
wait_state edge right
wait_state problems ""
[ -f "$CONFIG" ] || fail "config.json was not created again"
log "ok"
