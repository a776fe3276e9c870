#!/usr/bin/env bash
# Without a tray: the program says so once at start (a notification where the desktop
# has a notification server, else a line on stderr), and starting it again toggles the
# panel, since there is no tray icon to click.
source "$(dirname "$0")/shell_lib.sh"

not_first_run
start_app
wait_state panelShown false
wait_for 5 grep -q "varnel: Varnel is running without a tray icon. .*varnel toggle" "$E2E_WORK/app.log.err" ||
    fail "no word on stderr: $(cat "$E2E_WORK/app.log.err")"
[ "$(grep -c "without a tray icon" "$E2E_WORK/app.log.err")" -eq 1 ] || fail "said more than once"

for expected in true false true; do
    "$VARNEL_BIN" || fail "a second start exited $?"
    wait_state panelShown "$expected"
done
"$VARNEL_BIN" hide
wait_state panelShown false
stop_app

# With a notification server the word goes there instead.
notes=$E2E_WORK/notifications.out
bg_start "$notes" "$PROBE" notifications
wait_for 5 grep -qx serving "$notes" || fail "no notification server: $(cat "$notes")"
start_app
wait_for 5 grep -q "^Notify Varnel is running without a tray icon | This desktop shows no tray icons." "$notes" ||
    fail "no notification: $(cat "$notes")"
! grep -q "without a tray icon" "$E2E_WORK/app.log.err" || fail "also said on stderr"

log "ok"
