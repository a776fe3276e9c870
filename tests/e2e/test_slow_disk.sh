#!/usr/bin/env bash
# With every fsync taking 2 s, the program keeps answering: typing, a pause (the save),
# pinning the panel, collapsing a note and dragging the Settings window's Width slider
# never hold up its event loop, measured from outside with _NET_WM_PING. Every key typed
# meanwhile is in the file once the disk is fast again, and quitting while a slow write is
# queued loses nothing.
source "$(dirname "$0")/shell_lib.sh"

command -v convert >/dev/null || skip "ImageMagick is not installed"
bin=$(dirname "$VARNEL_BIN")
[ -x "$bin/e2e_ping_window" ] && [ -f "$bin/e2e_slow_fsync.so" ] || fail "the slow-disk helpers are not built"

notes=$VARNEL_SUPPORT_DIR
mkdir -p "$notes"
write_config '{"animationDuration" : 0, "hideOnPointerExit" : false}'
printf 'start' >"$notes/a.md"
# Long enough to collapse.
seq 1 40 | sed 's/^/line /' >"$notes/b.md"
touch -d '-1 hours' "$notes/a.md"
touch -d '-2 hours' "$notes/b.md"

# The disk is fast while this flag file exists.
fast=$E2E_WORK/disk-is-fast
touch "$fast"
LD_PRELOAD=$bin/e2e_slow_fsync.so VARNEL_TEST_FSYNC_DELAY_MS=2000 VARNEL_TEST_FSYNC_FAST_FILE=$fast \
    start_app

panel_window() { panel_window_beside_settings; }
config_panel_size() { sed -n 's/.*"panelSize" : \([0-9.]*\).*/\1/p' "$CONFIG"; }
focus_note_a() {
    post VarnelShow
    wait_state panelShown true
    wait_state panelKey true
    post VarnelClickNoteText a
    local at
    at=$(state noteIDs | tr ',' '\n' | grep -nx a | cut -d: -f1)
    wait_state currentTab $((at - 1))
    sleep 0.3
    xdotool key ctrl+End
    sleep 0.2
}

focus_note_a
panel=$(panel_window) || fail "no panel window"
# Where the Width slider's handle is, found while the disk is fast.
post VarnelShowSettings appearance
wait_for 5 settings_window Appearance || fail "no Settings window"
sleep 0.5
settings=$(settings_window Appearance)
read -r wx wy _ _ <<<"$(_geometry_of "$settings")"
xdotool key Tab
sleep 0.3
picture=$(shot slow-disk-settings)
read -r hx gy <<<"$(width_slider_handle "$picture" "$wx" "$wy")"
[ -n "$gy" ] || fail "the Width slider's handle was not found"
focus_note_a

log "the disk turns slow; pinging the panel's window every 20 ms"
rm -f "$fast"
stop=$E2E_WORK/stop-pinging
bg_start "$E2E_WORK/pings" "$bin/e2e_ping_window" "$panel" 20 "$stop"
pinger=$BG_PID
sleep 0.5

# Typing, a pause long enough for the save to start, and typing while it is on its way.
xdotool type --delay 60 " milk"
sleep 0.6
xdotool type --delay 60 " eggs"
sleep 0.6
post VarnelTogglePin
sleep 0.3
post VarnelToggleCollapsed b
sleep 0.3
xdotool type --delay 60 " bread"
sleep 0.6

log "dragging the Width slider"
post VarnelShowSettings appearance
sleep 0.5
xdotool mousemove "$hx" "$gy"
sleep 0.2
xdotool mousedown 1
for _ in 1 2 3 4 5 6; do
    xdotool mousemove_relative 10 0
    sleep 0.15
done
xdotool mouseup 1
sleep 0.5

touch "$stop"
wait "$pinger" || fail "the ping helper failed: $(cat "$E2E_WORK/pings.err")"
longest=$(sed -n 's/^max //p' "$E2E_WORK/pings")
count=$(sed -n 's/^count //p' "$E2E_WORK/pings")
log "$count pings answered, the longest round trip $longest ms"
# The event loop's budget is 50 ms, but the test box is shared and unhurried: it fails only
# on a stall the size of a fsync (a 2 s fsync on the interface thread shows as about 2000).
awk -v m="$longest" 'BEGIN { exit !(m < 1000) }' || fail "the event loop stalled for $longest ms"
[ "$count" -gt 50 ] || fail "only $count pings were answered"

log "the disk is fast again"
touch "$fast"
written() { [ "$(cat "$notes/a.md")" = "start milk eggs bread" ]; }
wait_for 20 written || fail "a.md holds '$(cat "$notes/a.md")'"
pinned() { grep -q '"pinned" : true' "$CONFIG"; }
wait_for 10 pinned || fail "config.json was not given the pin"
collapsed() { tr -d ' \n' <"$notes/notes.json" | grep -q '"collapsed":true,[^}]*"id":"b"'; }
wait_for 10 collapsed || fail "notes.json does not keep b collapsed: $(cat "$notes/notes.json")"
wait_state pendingWrites "" 10
size=$(config_panel_size)
[ "$size" -gt 400 ] || fail "the drag stored no wider panelSize ($size)"
[ "$(state panelSize)" = "$size" ] || fail "panelSize in effect is $(state panelSize), config.json says $size"

log "quitting while a slow write is queued"
# A fresh start, so the panel has the keyboard without the Settings window in the way.
stop_app
LD_PRELOAD=$bin/e2e_slow_fsync.so VARNEL_TEST_FSYNC_DELAY_MS=2000 VARNEL_TEST_FSYNC_FAST_FILE=$fast \
    start_app
focus_note_a
rm -f "$fast"
xdotool type --delay 60 " jam"
# The save of " jam" is on its way to the slow disk; " tea" waits for its pause.
sleep 0.6
xdotool type --delay 60 " tea"
kill "$APP_PID"
wait_for 20 bash -c "! kill -0 $APP_PID" || fail "the program did not end within 20 s"
APP_PID=
[ "$(cat "$notes/a.md")" = "start milk eggs bread jam tea" ] || fail "after quitting a.md holds '$(cat "$notes/a.md")'"
if grep -q "has still not taken" "$E2E_WORK/app.log.err"; then
    fail "quitting said the disk was too slow: $(cat "$E2E_WORK/app.log.err")"
fi
log "ok"
