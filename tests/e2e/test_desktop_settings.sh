#!/usr/bin/env bash
# Accessibility and appearance settings come from the settings portal when there is one:
# read once at start-up, then followed through the portal's change signal and never asked
# for again, not even while a note is typed into and painted. Without a portal they are
# off and the palette decides.
source "$E2E_LIB"

none=$E2E_WORK/none.out
bg_start "$none" "$PROBE" desktop
wait_for 10 grep -q reduceMotion "$none" || fail "no answer without a portal"
grep -qx "reduceMotion=0 increaseContrast=0 prefersDark=0" "$none" || fail "without a portal: $(cat "$none")"

portal=$E2E_WORK/portal.out
bg_start "$portal" "$PROBE" portal \
    org.freedesktop.appearance contrast u 1 \
    org.freedesktop.appearance color-scheme u 0 \
    org.gnome.desktop.interface enable-animations b false
wait_for 10 grep -qx serving "$portal" || fail "the fake portal did not start: $(cat "$portal.err")"
reads() { grep -c '^call ' "$portal" || true; }
# change NAMESPACE KEY TYPE:VALUE: the desktop changes a setting.
change() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /app/varnel/FakePortal \
        app.varnel.FakePortal.Change "string:$1" "string:$2" "variant:$3" >/dev/null ||
        fail "the fake portal did not take the change of $2"
}

with=$E2E_WORK/with.out
bg_start "$with" "$PROBE" desktop
wait_for 10 grep -q reduceMotion "$with" || fail "no answer with a portal"
[ "$(head -n 1 "$with")" = "reduceMotion=1 increaseContrast=1 prefersDark=0" ] || fail "with a portal: $(cat "$with")"
[ "$(reads)" -eq 1 ] || fail "start-up read the portal $(reads) times"

change org.freedesktop.appearance color-scheme uint32:1
wait_for 5 grep -qx "reduceMotion=1 increaseContrast=1 prefersDark=1" "$with" ||
    fail "the new colour scheme was not taken: $(cat "$with" "$with.err")"
# The same value again and a key that decides nothing are no change; the change of
# contrast after them shows they have arrived.
change org.freedesktop.appearance color-scheme uint32:1
change org.gnome.desktop.interface font-name "string:Sans 12"
change org.freedesktop.appearance contrast uint32:0
wait_for 5 grep -qx "reduceMotion=1 increaseContrast=0 prefersDark=1" "$with" ||
    fail "the change of contrast was not taken: $(cat "$with")"
[ "$(count_lines "$with" changed)" -eq 2 ] || fail "expected two changes: $(cat "$with")"
[ "$(reads)" -eq 1 ] || fail "the settings were read $(reads) times, not taken from the signal"

# The application reads once too, and typing (each key restyles and repaints the note)
# asks the portal nothing.
note=$VARNEL_SUPPORT_DIR/note.md
mkdir -p "$VARNEL_SUPPORT_DIR"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$VARNEL_SUPPORT_DIR/config.json"
for i in $(seq 400); do echo "- [ ] line $i with **bold** and \`code\`"; done >"$note"
start_app
[ "$(reads)" -eq 2 ] || fail "the application read the portal $(($(reads) - 1)) times at start-up"
wait_state noteIDs note
post VarnelShow
wait_state panelShown true
wait_state panelKey true
post VarnelClickNoteText note
wait_state currentTab 0
sleep 0.3
xdotool type --delay 10 "typed under the fake portal"
change org.freedesktop.appearance color-scheme uint32:0
xdotool type --delay 10 " and after a change"
wait_for 10 grep -q "typed under the fake portal and after a change" "$note" ||
    fail "the typing did not reach the file"
[ "$(reads)" -eq 2 ] || fail "typing read the portal $(($(reads) - 2)) times"
log "ok"
