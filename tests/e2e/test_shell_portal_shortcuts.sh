#!/usr/bin/env bash
# In a Wayland session whose portal has GlobalShortcuts, the hot keys are bound there
# (the plain key and its Shift variant, named by combination, with their preferred
# triggers) and not grabbed on X11; the portal's Activated signal runs them.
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
wait_state problems ""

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
log "ok"
