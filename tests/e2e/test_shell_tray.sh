#!/usr/bin/env bash
# The tray item: a left click toggles the panel, a right click opens the menu, whose
# items act; a left click after the menu closed toggles again instead of opening it.
set -euo pipefail
source "$(dirname "$0")/shell_lib.sh"

start_tray left
not_first_run
launch_varnel
until_true 5 test -n "$(tray_icon_geometry)" || fail "no tray item"
read -r ix iy iw ih <<<"$(tray_icon_geometry)"
cx=$((ix + iw / 2))
cy=$((iy + ih / 2))

xdotool mousemove "$cx" "$cy" click 1
expect_state panelShown true
sleep 0.4 # past the grace in which a click right after losing focus is swallowed
xdotool mousemove "$cx" "$cy" click 1
expect_state panelShown false

xdotool mousemove "$cx" "$cy" click 3
until_true 10 test -n "$(menu_geometry)" || fail "no menu after a right click"
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/shell-tray-menu.png"
xdotool key Escape
until_true 5 test -z "$(menu_geometry)" || fail "menu did not close"

sleep 0.4
xdotool mousemove "$cx" "$cy" click 1
expect_state panelShown true
[ -z "$(menu_geometry)" ] || fail "a left click opened the menu"

# Choose "Keep Panel Open" (the second item) with the keyboard.
xdotool mousemove "$cx" "$cy" click 3
until_true 10 test -n "$(menu_geometry)" || fail "no menu"
xdotool key Down Down Return
expect_state pinned true
echo PASS
