#!/usr/bin/env bash
# A portal that binds nothing (it answers BindShortcuts and ListShortcuts with empty
# lists, as Plasma 5.27 does for keys given only there) leaves the hot key silent: that
# is the hot-key problem, not a quiet success. When the user then assigns keys in the
# desktop's settings (ShortcutsChanged), the problem goes and the desktop's key is the
# hot key in use.
source "$(dirname "$0")/shell_lib.sh"

portal=$E2E_WORK/portal.out
bg_start "$portal" "$PROBE" shortcuts-portal bind-nothing
wait_for 5 grep -qx serving "$portal" || fail "no portal: $(cat "$portal")"

not_first_run
export WAYLAND_DISPLAY=wayland-e2e
start_app
unset WAYLAND_DISPLAY
wait_for 5 grep -qx ListShortcuts "$portal" || fail "the binding was not checked: $(cat "$portal")"
wait_state problems hotKey
[ "$(state hotKeyInUse)" = "Ctrl+Alt+E" ] || fail "hot key in use: $(state hotKeyInUse)"

change() {
    dbus-send --session --type=method_call --dest=org.freedesktop.portal.Desktop /app/varnel/FakeShortcuts \
        app.varnel.FakeShortcuts.Change "string:$1" "string:$2" || fail "could not change $1"
}
# The toggle alone: the Shift variant still has no key.
change key-14-6144 Meta+N
wait_state hotKeyInUse Meta+N
wait_state problems hotKey
change key-14-6656 Meta+Shift+N
wait_state problems ""
wait_state hotKeyInUse Meta+N
log "ok"
