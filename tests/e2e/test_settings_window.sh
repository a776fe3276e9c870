#!/usr/bin/env bash
# The tray's "Settings…" opens the Settings window; dragging its Width slider resizes the
# shown panel at every step of the drag, and config.json takes the width once, when the
# slider is let go.
source "$(dirname "$0")/shell_lib.sh"

command -v convert >/dev/null || skip "ImageMagick is not installed"
# panel_window: as lib.sh's, leaving out the Settings window (named after its pane), which
# may be taller than the panel.
panel_window() {
    local id best= best_h=-1 HEIGHT
    for id in $(app_windows); do
        case "$(xdotool getwindowname "$id")" in General | Appearance | Notes) continue ;; esac
        eval "$(xdotool getwindowgeometry --shell "$id" | grep '^HEIGHT=')"
        if [ "$HEIGHT" -gt "$best_h" ]; then best=$id best_h=$HEIGHT; fi
    done
    [ -n "$best" ] && echo "$best"
}

config_panel_size() { sed -n 's/.*"panelSize" : \([0-9.]*\).*/\1/p' "$CONFIG"; }
# settings_window NAME: the id of the Settings window showing that pane.
settings_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1; }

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
# The window opens with the keyboard on the Width slider, whose focus outlines its whole
# groove in the accent colour: Tab takes the keyboard on, so only the fill is accent.
xdotool key Tab
sleep 0.3
picture=$(shot settings-width-before)

# The slider's groove is filled in the accent colour up to the handle. The Width slider is
# the pane's first row: the first accent pixels below the top of the window in the slider's
# column, 165 points in (the form's margin, label column and spacing, and a little more).
# accent_in PICTURE GEOMETRY: "X Y" of each accent pixel of that part of the picture.
accent_in() {
    convert "$1" -crop "$2" +repage txt:- | awk 'NR > 1 {
        split($1, xy, /[,:]/); s = $2; gsub(/[()]/, "", s); split(s, c, ",")
        if (c[3] > c[1] + 60 && c[3] > 150) print xy[1], xy[2] }'
}
gy=$(accent_in "$picture" "1x300+$((wx + 165))+$wy" | head -n1 | cut -d' ' -f2)
[ -n "$gy" ] || fail "no slider groove found in the Appearance pane"
gy=$((wy + gy))
last=$(accent_in "$picture" "240x1+$((wx + 150))+$gy" | tail -n1 | cut -d' ' -f1)
[ -n "$last" ] || fail "no accent fill in the slider's row"
hx=$((wx + 150 + last + 6))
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
