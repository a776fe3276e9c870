#!/usr/bin/env bash
# Accessibility and appearance settings come from the settings portal when there is
# one, read at every call; without a portal they are off and the palette decides.
source "$E2E_LIB"

none=$E2E_WORK/none.out
bg_start "$none" "$PROBE" desktop
wait_for 10 grep -q reduceMotion "$none" || fail "no answer without a portal"
grep -qx "reduceMotion=0 increaseContrast=0 prefersDark=0" "$none" || fail "without a portal: $(cat "$none")"

bg_start "$E2E_WORK/portal.out" "$PROBE" portal \
    org.freedesktop.appearance contrast u 1 \
    org.freedesktop.appearance color-scheme u 1 \
    org.gnome.desktop.interface enable-animations b false
wait_for 10 grep -qx serving "$E2E_WORK/portal.out" || fail "the fake portal did not start"

with=$E2E_WORK/with.out
bg_start "$with" "$PROBE" desktop
wait_for 10 grep -q reduceMotion "$with" || fail "no answer with a portal"
[ "$(head -n 1 "$with")" = "reduceMotion=1 increaseContrast=1 prefersDark=1" ] || fail "with a portal: $(cat "$with")"
wait_for 5 grep -qx changed "$with" || fail "SettingChanged was not observed: $(cat "$with" "$with.err" "$E2E_WORK/portal.out.err")"
log "ok"
