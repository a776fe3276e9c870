#!/usr/bin/env bash
# The tray's "Settings…" opens the Settings window; dragging its Width slider resizes the
# shown panel at every step of the drag, and config.json takes the width once, when the
# slider is let go.
source "$(dirname "$0")/shell_lib.sh"

command -v convert >/dev/null || skip "ImageMagick is not installed"
panel_window() { panel_window_beside_settings; }
config_panel_size() { sed -n 's/.*"panelSize" : \([0-9.]*\).*/\1/p' "$CONFIG"; }

start_tray left
not_first_run
write_config '{"animationDuration" : 0, "pinned" : true}'
start_app
post VarnelShow
wait_state panelShown true
expect_panel_at 1520 12 400
wait_state settingsOpen false

log "Settings… in the tray menu"
click_tray_icon 3
wait_for 10 menu_open || fail "no menu after a right click"
# Show Notes, Keep Panel Open, New Note, Open Notes Folder, Settings…
xdotool key Down Down Down Down Down Return
wait_state settingsOpen true
wait_for 5 settings_window General || fail "the window does not show the General pane"
wait_state panelShown true

log "the Width slider dragged"
post VarnelShowSettings appearance
wait_for 5 settings_window Appearance || fail "VarnelShowSettings did not select Appearance"
id=$(settings_window Appearance)
sleep 0.5
read -r wx wy ww _ <<<"$(_geometry_of "$id")"
[ "$ww" = 560 ] || fail "the window is $ww wide"
# The window opens with the keyboard on the Width slider: Tab takes it on.
xdotool key Tab
sleep 0.3
picture=$(shot settings-width-before)

read -r hx gy <<<"$(width_slider_handle "$picture" "$wx" "$wy")"
[ -n "$gy" ] || fail "the Width slider's handle was not found"
log "handle at $hx,$gy"

xdotool mousemove "$hx" "$gy"
sleep 0.3
xdotool mousedown 1
widths=()
previous=400
before=$(cat "$CONFIG")
for step in 1 2 3 4; do
    xdotool mousemove_relative 15 0
    grows() { [ "$(state panelSize)" -gt "$previous" ] 2>/dev/null; }
    wait_for 5 grows || fail "step $step of the drag changed no width ($(state panelSize))"
    size=$(state panelSize)
    # The panel follows while the button is still down; the file waits for the release.
    expect_panel_at $((1920 - size)) 12 "$size"
    [ "$(cat "$CONFIG")" = "$before" ] || fail "config.json changed during the drag: $(cat "$CONFIG")"
    widths+=("$size")
    previous=$size
done
xdotool mouseup 1
log "widths during the drag: ${widths[*]}"
stored() { [ "$(config_panel_size)" = "$previous" ]; }
wait_for 5 stored || fail "config.json says $(config_panel_size) after the release, the panel $previous"
shot settings-width-after >/dev/null
log "ok"
