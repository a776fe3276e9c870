#!/usr/bin/env bash
# `varnel post` and dbus-send reach a listener on the session bus with their argument;
# bad command lines and unknown names exit 2 with a message and send nothing, and
# nothing is sent when nobody owns the program's bus name.
source "$E2E_LIB"

# With nobody owning the program's bus name, nothing is sent.
status=0
"$VARNEL_BIN" post VarnelToggle 2>"$E2E_WORK/absent.out" || status=$?
[ "$status" -eq 1 ] || fail "post with nothing running exited $status"
grep -q "Varnel is not running" "$E2E_WORK/absent.out" || fail "no message: $(cat "$E2E_WORK/absent.out")"

out=$E2E_WORK/listen.out
bg_start "$out" "$PROBE" listen
wait_for 10 grep -qx listening "$out" || fail "no listener: $(cat "$out")"

post VarnelToggle
post VarnelSearch "milk & honey"
post VarnelSearch ""
dbus-send --session --type=signal /app/varnel/Automation app.varnel.Automation.VarnelShowSettings string:General
dbus-send --session --type=signal /app/varnel/Automation app.varnel.Automation.VarnelResizeTo int32:5
dbus-send --session --type=signal /app/varnel/Other app.varnel.Automation.VarnelHide

status=0
"$VARNEL_BIN" post >"$E2E_WORK/usage.out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "post without a name exited $status"
grep -q "usage: varnel post NAME" "$E2E_WORK/usage.out" || fail "no usage message: $(cat "$E2E_WORK/usage.out")"
status=0
"$VARNEL_BIN" post "Bad-Name" 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "an invalid name exited $status"
status=0
"$VARNEL_BIN" post VarnelBogus 2>"$E2E_WORK/unknown.out" || status=$?
[ "$status" -eq 2 ] || fail "an unknown name exited $status"
grep -q 'unknown command name "VarnelBogus"; names: VarnelToggle, ' "$E2E_WORK/unknown.out" ||
    fail "no list of names: $(cat "$E2E_WORK/unknown.out")"
post VarnelHide

wait_for 5 grep -qx VarnelHide "$out" || fail "the last command did not arrive: $(cat "$out")"
expected='listening
VarnelToggle
VarnelSearch milk & honey
VarnelSearch 
VarnelShowSettings General
VarnelResizeTo
VarnelHide'
[ "$(cat "$out")" = "$expected" ] || fail "received:
$(cat "$out")"
log "ok"
