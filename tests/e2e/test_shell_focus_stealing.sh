#!/usr/bin/env bash
# Under a window manager that prevents focus stealing (xfwm4 with
# prevent_focus_stealing), the global hot key still gives the panel the keyboard
# after the user typed in another application; and the pinned panel has the sticky
# state, which xfwm4 (unlike openbox) keeps.
source "$(dirname "$0")/shell_lib.sh"

command -v xfwm4 >/dev/null || skip "xfwm4 is not installed"
[ -e /usr/share/dbus-1/services/org.xfce.Xfconf.service ] || skip "xfconf is not installed"
use_installed_services org.xfce.Xfconf
xfconf-query -c xfwm4 -p /general/prevent_focus_stealing -n -t bool -s true ||
    fail "could not turn on focus stealing prevention"
bg_start "$E2E_WORK/xfwm4.log" xfwm4 --replace --compositor=off
_xfwm4_runs() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')
    xprop -id "$check" _NET_WM_NAME | grep -q '"Xfwm4"'
}
wait_for 10 _xfwm4_runs || fail "xfwm4 did not take over: $(tail -n 5 "$E2E_WORK/xfwm4.log.err")"

start_tray left
not_first_run
start_app
wait_state panelShown false

bg_start "$E2E_WORK/other.log" "$PROBE" window
wait_for 5 xdotool search --onlyvisible --name "probe window" || fail "no other window"
other=$(xdotool search --onlyvisible --name "probe window" | head -n1)

# Typing in the other window makes its user time the newest, which is what the window
# manager holds an activation request against.
type_in_other() {
    xdotool mousemove --sync 350 300 click 1
    wait_for 5 bash -c "[ \"\$(xdotool getactivewindow)\" = $other ]" || fail "the other window has no focus"
    xdotool type --delay 30 "abc"
}

for round in 1 2; do
    type_in_other
    # The modifiers held while keys go to the other window, then the hot key's own key.
    xdotool keydown ctrl+alt
    xdotool key a
    xdotool key e
    xdotool keyup ctrl+alt
    wait_state panelShown true
    wait_state panelKey true
    panel=$(panel_window)
    [ "$(xdotool getactivewindow)" = "$panel" ] || fail "round $round: window $(xdotool getactivewindow) is active"
    post VarnelHide
    wait_state panelShown false
done

post VarnelShow
wait_state panelShown true
panel=$(panel_window)
post VarnelTogglePin
wait_state pinned true
_sticky() { xprop -id "$panel" _NET_WM_STATE | grep -q _NET_WM_STATE_STICKY; }
wait_for 5 _sticky || fail "not sticky: $(xprop -id "$panel" _NET_WM_STATE)"
[ "$(xprop -id "$panel" _NET_WM_DESKTOP | awk '{print $NF}')" = 4294967295 ] ||
    fail "not on every desktop: $(xprop -id "$panel" _NET_WM_DESKTOP)"
post VarnelTogglePin
wait_state pinned false
wait_for 5 bash -c "! xprop -id $panel _NET_WM_STATE | grep -q _NET_WM_STATE_STICKY" || fail "still sticky"
log "ok"
