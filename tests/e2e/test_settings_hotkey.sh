#!/usr/bin/env bash
# The hot key recorder in the Settings window: while it listens the current hot key is
# recorded instead of toggling the panel; recording Ctrl+Alt+K makes Ctrl+Alt+K the key
# that toggles the panel, and Ctrl+Alt+E no longer does. A hot key another client holds
# shows the warning next to the recorder until a free one is recorded.
source "$(dirname "$0")/shell_lib.sh"

settings_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1; }
settings_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(settings_window General)" ]; }
# focus_settings: waits for the Settings window to have the keyboard. A window manager may
# keep the keyboard where it is when a program raises its own window unasked, so after a
# while it is clicked, as a user would, in its empty lower left corner.
focus_settings() {
    wait_for 3 settings_active && return 0
    local x y w h
    read -r x y w h <<<"$(_geometry_of "$(settings_window General)")"
    xdotool mousemove $((x + 6)) $((y + h - 6)) click 1
    wait_for 5 settings_active || fail "the Settings window did not take the keyboard"
}
config_hot_key() { sed -n 's/.*"hotKey" : "\([^"]*\)".*/\1/p' "$CONFIG"; }

start_tray left
not_first_run
write_config '{"animationDuration" : 0}'
start_app
wait_state problems ""
xdotool key ctrl+alt+e
wait_state panelShown true
xdotool key ctrl+alt+e
wait_state panelShown false

log "the current hot key pressed while recording"
post VarnelShowSettings General
wait_for 5 settings_window General || fail "no Settings window on the General pane"
focus_settings
# The recorder is the first control of the pane, so it has the keyboard: Space clicks it.
xdotool key space
sleep 0.3
xdotool key ctrl+alt+e
sleep 1
[ "$(state panelShown)" = false ] || fail "the hot key toggled the panel while recording"
[ "$(config_hot_key)" = "ctrl+opt+e" ] || fail "config.json says hotKey $(config_hot_key)"

log "Ctrl+Alt+K recorded"
xdotool key space
sleep 0.3
xdotool key ctrl+alt+k
wait_for 5 bash -c "grep -q '\"hotKey\" : \"ctrl+opt+k\"' '$CONFIG'" ||
    fail "config.json says hotKey $(config_hot_key)"
wait_state hotKey ctrl+opt+k
wait_state problems ""
shot settings-hotkey-recorded >/dev/null

xdotool key ctrl+alt+k
wait_state panelShown true
xdotool key ctrl+alt+k
wait_state panelShown false
sleep 0.4
xdotool key ctrl+alt+e
stays_hidden 1 "Ctrl+Alt+E still toggles after Ctrl+Alt+K was recorded"
xdotool key ctrl+alt+k
wait_state panelShown true

log "a hot key another client holds"
holder=$E2E_WORK/holder.out
bg_start "$holder" "$PROBE" hotkey 38 0x1800 # ctrl+alt+j
wait_for 10 grep -qx registered "$holder" || fail "the other client could not grab the key"
sed -i 's/"hotKey" : "ctrl+opt+k"/"hotKey" : "ctrl+opt+j"/' "$CONFIG"
post VarnelReloadConfig
wait_state problems hotKey
post VarnelShowSettings General
focus_settings
sleep 0.3
shot settings-hotkey-taken >/dev/null
xdotool key space
sleep 0.3
xdotool key ctrl+alt+k
wait_state problems ""
wait_state hotKey ctrl+opt+k
log "ok"
