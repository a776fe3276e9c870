#!/usr/bin/env bash
# A malformed config.json is reported and never touched, not even by pinning; once
# fixed, Reload Configuration clears the problem and pinning writes the file again.
set -euo pipefail
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
config=$VARNEL_SUPPORT_DIR/config.json
printf '{\n  "edge" : "left",\n  "panelSize" : 500,\n' >"$config"
cp "$config" "$E2E_WORK/broken.json"

launch_varnel
expect_state problems config
expect_state edge right
expect_state panelSize 400

post VarnelTogglePin
expect_state pinned true
post VarnelReloadConfig
expect_state problems config
cmp "$config" "$E2E_WORK/broken.json" || fail "malformed config.json was changed"

write_config '{"edge" : "left", "panelSize" : 500}'
post VarnelReloadConfig
expect_state problems ""
expect_state edge left
expect_state panelSize 500
expect_state pinned false

post VarnelTogglePin
expect_state pinned true
grep -q '"pinned" : true' "$config" || fail "pin not written"
grep -q '"panelSize" : 500' "$config" || fail "hand-edited key lost"

# A missing file is created with the defaults and is no problem.
rm "$config"
post VarnelReloadConfig
expect_state problems ""
expect_state edge right
test -f "$config" || fail "config.json not recreated"
echo PASS
