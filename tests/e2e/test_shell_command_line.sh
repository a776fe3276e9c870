#!/usr/bin/env bash
# The command line: --help and --version answer without a display; a bad command exits 2
# with one line naming the commands; the verbs need a running Varnel (exit 1 without
# one) and drive it; a second start shows the first one's panel and exits at once;
# without a session bus the program says so and starts anyway.
source "$(dirname "$0")/shell_lib.sh"

# expect_exit STATUS NAME CMD...: runs CMD, output in $E2E_WORK/NAME.out (both streams).
expect_exit() {
    local want=$1 name=$2 status=0
    shift 2
    "$@" >"$E2E_WORK/$name.out" 2>&1 || status=$?
    [ "$status" -eq "$want" ] || fail "$name exited $status, expected $want: $(cat "$E2E_WORK/$name.out")"
}

expect_exit 0 version env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS "$VARNEL_BIN" --version
grep -qx 'Varnel [0-9][0-9.]* (.*)' "$E2E_WORK/version.out" || fail "version: $(cat "$E2E_WORK/version.out")"
expect_exit 0 help env -u DISPLAY "$VARNEL_BIN" --help
for word in 'usage: varnel' toggle show hide 'new \[TEXT\]' quit post --version; do
    grep -q -- "$word" "$E2E_WORK/help.out" || fail "the help lacks $word"
done

expect_exit 2 unknown env -u DISPLAY "$VARNEL_BIN" bogus
[ "$(wc -l <"$E2E_WORK/unknown.out")" -eq 1 ] || fail "not one line: $(cat "$E2E_WORK/unknown.out")"
grep -qx 'varnel: unknown command "bogus"; commands: toggle, show, hide, new, quit, post, --help, --version' \
    "$E2E_WORK/unknown.out" || fail "unknown verb: $(cat "$E2E_WORK/unknown.out")"
expect_exit 2 extra "$VARNEL_BIN" hide now
expect_exit 1 absent "$VARNEL_BIN" toggle
grep -qx 'varnel: Varnel is not running' "$E2E_WORK/absent.out" || fail "absent: $(cat "$E2E_WORK/absent.out")"
# No bus named in the session: said as such, not "not running" from a bus the bus library
# would start for the display, on which no Varnel can be.
mkdir -p "$E2E_WORK/no-runtime"
expect_exit 1 nobus env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$E2E_WORK/no-runtime" "$VARNEL_BIN" toggle
grep -q 'no session bus' "$E2E_WORK/nobus.out" || fail "no bus: $(cat "$E2E_WORK/nobus.out")"

not_first_run
start_tray left

# No session bus: it says so and runs all the same (its tray icon appears).
DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_WORK/no-bus bg_start "$E2E_WORK/busless.log" "$VARNEL_BIN"
busless=$BG_PID
wait_for 10 grep -q "varnel: no session bus" "$E2E_WORK/busless.log.err" ||
    fail "no word about the bus: $(cat "$E2E_WORK/busless.log.err")"
wait_for 10 xdotool search --all --pid "$busless" || fail "the program without a bus shows no window"
kill -0 "$busless" || fail "the program without a bus ended"
kill "$busless"
wait_for 10 bash -c "! kill -0 $busless" || fail "the program without a bus did not stop"

start_app
wait_state panelShown false
tray_windows=$(xdotool search --all --pid "$APP_PID" 2>/dev/null | wc -l)

# A second start, as from the launcher: it exits 0 within a second and the first
# shows its panel.
started=$(date +%s%N)
expect_exit 0 second "$VARNEL_BIN"
elapsed=$((($(date +%s%N) - started) / 1000000))
log "second start exited after $elapsed ms"
[ "$elapsed" -lt 1000 ] || fail "the second start took $elapsed ms"
wait_state panelShown true
[ "$(bus_pid app.varnel.Varnel)" = "$APP_PID" ] || fail "the bus name moved to $(bus_pid app.varnel.Varnel)"
[ "$(xdotool search --all --pid "$APP_PID" 2>/dev/null | wc -l)" -ge "$tray_windows" ] || fail "windows went away"

expect_exit 0 hide "$VARNEL_BIN" hide
wait_state panelShown false
expect_exit 0 toggle "$VARNEL_BIN" toggle
wait_state panelShown true
expect_exit 0 toggle-again "$VARNEL_BIN" toggle
wait_state panelShown false
expect_exit 0 show "$VARNEL_BIN" show
wait_state panelShown true
"$VARNEL_BIN" hide
wait_state panelShown false

# A new note holding the text, on a shown panel.
expect_exit 0 new "$VARNEL_BIN" new "milk"
wait_state panelShown true
wait_state noteCount 2
wait_state currentText milk
milk=$(grep -lx milk "$VARNEL_SUPPORT_DIR"/note-*.md) || fail "no note file holds milk"
log "new note: $milk"

# A second start while shown leaves it shown.
expect_exit 0 second-shown "$VARNEL_BIN"
wait_state panelShown true

# `varnel quit` ends it, with what was typed saved, and the program exits 0.
wait_state panelKey true
xdotool type --delay 40 " eggs"
expect_exit 0 quit "$VARNEL_BIN" quit
status=0
wait "$APP_PID" || status=$?
[ "$status" -eq 0 ] || fail "varnel quit: the program exited $status"
APP_PID=
grep -q 'eggs' "$milk" || fail "what was typed was not saved on quitting: $(cat "$milk")"
log "ok"
