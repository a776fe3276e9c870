#!/usr/bin/env bash
# A pinned panel is on every workspace (desktop 0xFFFFFFFF, and the sticky state where
# the window manager has one; openbox has not), whether it was pinned while shown or
# shown pinned; an unpinned one opens on the workspace in front. test_shell_focus_stealing
# runs this under xfwm4 too.
source "$(dirname "$0")/shell_lib.sh"

[ "$(xprop -root _NET_NUMBER_OF_DESKTOPS | awk '{print $NF}')" -ge 3 ] || skip "fewer than three workspaces"

# Shows the panel and prints its window id once it is mapped (the tray icon is the
# other, small, window of the application).
show_panel() {
    post VarnelShow
    wait_state panelShown true
    _panel_mapped() { [ "$(panel_geometry | awk '{print $4}')" -gt 100 ]; }
    wait_for 5 _panel_mapped || fail "no panel window"
    panel_window
}
desktop_of() { xprop -id "$1" _NET_WM_DESKTOP | awk '{print $NF}'; }
is_sticky() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_STICKY; }
has_sticky_state() { xprop -root _NET_SUPPORTED | grep -q _NET_WM_STATE_STICKY; }
viewable() { [ "$(xwininfo -id "$1" | awk '/Map State/ {print $3}')" = IsViewable ]; }
# expect_workspace ID DESKTOP STICKY(yes|no)
expect_workspace() {
    wait_for 5 bash -c "[ \"\$(xprop -id $1 _NET_WM_DESKTOP | awk '{print \$NF}')\" = $2 ]" ||
        fail "the panel is on desktop $(desktop_of "$1"), expected $2"
    if [ "$3" = yes ]; then
        ! has_sticky_state || wait_for 5 is_sticky "$1" || fail "not sticky: $(xprop -id "$1" _NET_WM_STATE)"
    else
        ! is_sticky "$1" || fail "sticky: $(xprop -id "$1" _NET_WM_STATE)"
    fi
}
switch_to() {
    xdotool set_desktop "$1"
    wait_for 5 bash -c "[ \"\$(xdotool get_desktop)\" = $1 ]" || fail "desktop $1 did not come to the front"
    # The window manager hands the focus to a window of the new workspace a moment later;
    # a panel shown before that would lose the keyboard to it and hide.
    sleep 0.5
}

start_tray left
not_first_run
start_app

panel=$(show_panel)
expect_workspace "$panel" 0 no

# Pinned while shown: on every workspace, and still in view on another one.
post VarnelTogglePin
wait_state pinned true
expect_workspace "$panel" 4294967295 yes
switch_to 1
viewable "$panel" || fail "the pinned panel is not in view on desktop 1"
shot "pinned-on-desktop-1" >/dev/null

# Shown pinned from hidden.
post VarnelHide
wait_state panelShown false
switch_to 2
panel=$(show_panel)
expect_workspace "$panel" 4294967295 yes

# Unpinned while shown: it stays on the workspace in front.
post VarnelTogglePin
wait_state pinned false
expect_workspace "$panel" 2 no
switch_to 1
wait_for 5 bash -c "! [ \"\$(xwininfo -id $panel | awk '/Map State/ {print \$3}')\" = IsViewable ]" ||
    fail "the unpinned panel followed to desktop 1"
post VarnelHide
wait_state panelShown false

# Opening unpinned on the workspace in front.
panel=$(show_panel)
expect_workspace "$panel" 1 no
viewable "$panel" || fail "the panel is not in view on desktop 1"
log "ok"
