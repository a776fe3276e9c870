#!/usr/bin/env bash
# The Settings window's three panes, light and then dark (the desktop's settings portal
# prefers dark), as pictures to look at: aligned labels, hints that wrap, nothing cut off.
# Set E2E_SHOTS to keep them.
source "$(dirname "$0")/shell_lib.sh"

command -v import >/dev/null || skip "ImageMagick is not installed"

# settings_window NAME: the id of the Settings window showing that pane.
settings_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1; }

shoot_panes() {
    local appearance=$1 pane id
    for pane in General Appearance Notes; do
        post VarnelShowSettings "$pane"
        wait_for 5 settings_window "$pane" || fail "no Settings window showing $pane"
        wait_state settingsOpen true
        sleep 0.5
        id=$(settings_window "$pane")
        read -r x y w h <<<"$(window_geometry "$id")"
        [ "$w" = 560 ] || fail "the $pane pane is $w wide"
        [ "$h" -le 864 ] || fail "the $pane pane is $h high, more than 80 % of the screen"
        shot "settings-$(tr '[:upper:]' '[:lower:]' <<<"$pane")-$appearance" >/dev/null
    done
}

start_tray left
not_first_run
start_app
shoot_panes light
stop_app

prefer_dark
start_app
shoot_panes dark
log "ok"
