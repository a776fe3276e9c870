#!/usr/bin/env bash
# The hot key through a real desktop's GlobalShortcuts portal: xdg-desktop-portal with
# Plasma's backend and its shortcut daemon (kglobalaccel) in a Wayland session (weston,
# headless) whose X11 programs run on a rootful Xwayland. A real key press there (XTEST)
# reaches kglobalaccel's grab, the portal's Activated signal and Varnel: the key toggles
# the panel and its Shift variant pins it; before Varnel binds the key, the same press
# does nothing. Another hot key closes the session and is bound in a new one. Skipped
# where the packages are not installed (scripts/setup.sh installs them).
source "$(dirname "$0")/shell_lib.sh"

service_program() {
    sed -n 's/^Exec=\([^ ]*\).*/\1/p' "/usr/share/dbus-1/services/$1.service" 2>/dev/null
}
portal=$(service_program org.freedesktop.portal.Desktop)
backend=$(service_program org.freedesktop.impl.portal.desktop.kde)
daemon=$(service_program org.kde.kglobalaccel)
for program in weston Xwayland xdotool "$portal" "$backend" "$daemon"; do
    [ -n "$program" ] && command -v "$program" >/dev/null ||
        skip "${program:-a portal service} is not installed (scripts/setup.sh installs weston, xwayland, xdg-desktop-portal-kde and libkf5globalaccel-bin)"
done

has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q "boolean true"
}

# The compositor, and X11 inside it on a display of its own.
bg_start "$E2E_WORK/weston.log" weston --backend=headless-backend.so --socket=wayland-varnel --idle-time=0 \
    --width=1280 --height=800
wait_for 20 test -S "$XDG_RUNTIME_DIR/wayland-varnel" || fail "weston did not start: $(cat "$E2E_WORK/weston.log")"
display_file=$E2E_WORK/xwayland.display
bg_start "$E2E_WORK/xwayland.log" env WAYLAND_DISPLAY=wayland-varnel bash -c 'exec Xwayland -noreset -displayfd 3 3>"$0"' \
    "$display_file"
wait_for 20 test -s "$display_file" || fail "Xwayland did not start: $(cat "$E2E_WORK/xwayland.log.err")"
session_display=:$(cat "$display_file")

# The desktop's services, each started here with the session's display: the bus starts
# nothing. Started on demand, kglobalaccel would pick Wayland and grab no key at all.
export XDG_CURRENT_DESKTOP=KDE
bg_start "$E2E_WORK/kglobalaccel.log" env DISPLAY="$session_display" QT_QPA_PLATFORM=xcb "$daemon"
bg_start "$E2E_WORK/backend.log" env DISPLAY="$session_display" QT_QPA_PLATFORM=xcb "$backend"
wait_for 30 has_owner org.kde.kglobalaccel || fail "kglobalaccel did not start: $(cat "$E2E_WORK/kglobalaccel.log.err")"
wait_for 30 has_owner org.freedesktop.impl.portal.desktop.kde ||
    fail "the KDE portal backend did not start: $(cat "$E2E_WORK/backend.log.err")"
bg_start "$E2E_WORK/portal.log" "$portal"
wait_for 30 has_owner org.freedesktop.portal.Desktop || fail "the portal did not start: $(cat "$E2E_WORK/portal.log.err")"

# The portal's answers to Varnel: once one lists a key, a press of it reaches Varnel after
# the answer (both come from the portal, in order).
answers=$E2E_WORK/answers.txt
bg_start "$answers" dbus-monitor --session "type='signal',interface='org.freedesktop.portal.Request',member='Response'"
wait_for 5 test -s "$answers" || fail "dbus-monitor did not start"
answered() { grep -q "\"$1\"" "$answers"; }
binds=$E2E_WORK/binds.txt
bg_start "$binds" dbus-monitor --session \
    "type='method_call',interface='org.freedesktop.portal.GlobalShortcuts',member='BindShortcuts'"
wait_for 5 test -s "$binds" || fail "dbus-monitor did not start"

key() { DISPLAY=$session_display xdotool key "$@"; }

not_first_run
write_config '{"hotKey" : "ctrl+opt+w", "animationDuration" : 0}'
test_display=$DISPLAY
export WAYLAND_DISPLAY=wayland-varnel DISPLAY=$session_display
start_app
unset WAYLAND_DISPLAY
export DISPLAY=$test_display
wait_for 20 answered key-13-6144 || fail "the portal did not bind Ctrl+Alt+W: $(cat "$answers")"
wait_state problems ""

# Not bound yet, Ctrl+Alt+E goes nowhere: only the second press toggles.
key ctrl+alt+e
key ctrl+alt+w
wait_state panelShown true

write_config '{"hotKey" : "ctrl+opt+e", "animationDuration" : 0}'
post VarnelReloadConfig
wait_for 20 answered key-14-6144 || fail "the portal did not bind Ctrl+Alt+E: $(cat "$answers")"
wait_state problems ""
[ "$(state hotKeyInUse)" = "Ctrl+Alt+E" ] || fail "hot key in use: $(state hotKeyInUse)"
key ctrl+alt+e
wait_state panelShown false
key ctrl+alt+shift+e
wait_state pinned true
wait_state panelShown true
key ctrl+alt+shift+e
wait_state pinned false
# This backend took the keys with the sessions: asking it to bind them would only have
# opened the desktop's shortcut settings.
grep -q "member=BindShortcuts" "$binds" && fail "BindShortcuts was called: $(cat "$binds")"
log "ok"
