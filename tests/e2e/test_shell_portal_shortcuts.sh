#!/usr/bin/env bash
# In a Wayland session whose portal has GlobalShortcuts, the hot keys are bound there
# (the plain key and its Shift variant, named by combination, with their preferred
# triggers, given with the session and again to BindShortcuts) and not grabbed on X11;
# the portal's Activated signal runs them. Another hot key closes the session and binds
# the new keys in a new one.
source "$(dirname "$0")/shell_lib.sh"

portal=$E2E_WORK/portal.out
bg_start "$portal" "$PROBE" shortcuts-portal
wait_for 5 grep -qx serving "$portal" || fail "no portal: $(cat "$portal")"

not_first_run
start_tray left
# XWayland stands in as the Xvfb display: the program picks xcb by itself.
export WAYLAND_DISPLAY=wayland-e2e
start_app
unset WAYLAND_DISPLAY
wait_for 5 grep -qx "BindShortcuts key-14-6144=CTRL+ALT+e key-14-6656=CTRL+ALT+SHIFT+e" "$portal" ||
    fail "bound: $(cat "$portal")"
grep -qx "CreateSession key-14-6144=CTRL+ALT+e key-14-6656=CTRL+ALT+SHIFT+e" "$portal" ||
    fail "the session was made without the keys: $(cat "$portal")"
wait_state problems ""
[ "$(state hotKeyInUse)" = "Ctrl+Alt+E" ] || fail "hot key in use: $(state hotKeyInUse)"

# No X11 grab: the key itself does nothing.
xdotool key ctrl+alt+e
sleep 0.5
wait_state panelShown false

press() {
    dbus-send --session --type=method_call --dest=org.freedesktop.portal.Desktop /app/varnel/FakeShortcuts \
        app.varnel.FakeShortcuts.Press "string:$1" || fail "could not press $1"
}
press key-14-6144
wait_state panelShown true
press key-14-6144
wait_state panelShown false
press key-14-6656
wait_state pinned true
wait_state panelShown true
press no-such-key
press key-14-6656
wait_state pinned false
[ "$(grep -c CreateSession "$portal")" -eq 1 ] || fail "sessions: $(cat "$portal")"
grep -q ListShortcuts "$portal" && fail "asked for the list after a complete bind: $(cat "$portal")"

# The session closes before the next one is made: the fake refuses a second session
# under the same name while the first is open.
write_config '{"hotKey" : "ctrl+opt+k"}'
post VarnelReloadConfig
wait_for 5 grep -qx "BindShortcuts key-40-6144=CTRL+ALT+k key-40-6656=CTRL+ALT+SHIFT+k" "$portal" ||
    fail "the new key was not bound: $(cat "$portal")"
diff <(grep -E "^(CreateSession|Close)" "$portal") - <<EOF || fail "sessions: $(cat "$portal")"
CreateSession key-14-6144=CTRL+ALT+e key-14-6656=CTRL+ALT+SHIFT+e
Close
CreateSession key-40-6144=CTRL+ALT+k key-40-6656=CTRL+ALT+SHIFT+k
EOF
wait_state problems ""
# The old key is gone: of the two presses only the new key's toggles.
[ "$(state panelShown)" = true ] && expected=false || expected=true
press key-14-6144
press key-40-6144
wait_state panelShown $expected
log "ok"
