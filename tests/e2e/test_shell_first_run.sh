#!/usr/bin/env bash
# A first run opens the setup wizard; closed, it writes the welcome note, turns on
# autostart and shows the panel; the next run does none of that.
source "$(dirname "$0")/shell_lib.sh"

start_tray left
start_app
wait_state setupStep side
[ "$(state panelShown)" = false ] || fail "the panel came before the wizard ended"
# Closed by the window manager (Alt+F4 in openbox), as its close button does.
wizard=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Set Up Varnel$' | head -n1)
[ -n "$wizard" ] || fail "no setup window"
xdotool windowactivate --sync "$wizard" key alt+F4
wait_state setupStep ""
wait_state panelShown true
wait_state launchAtLogin true
notes=("$VARNEL_SUPPORT_DIR"/note-*.md)
[ ${#notes[@]} -eq 1 ] || fail "expected one welcome note, found ${#notes[@]}"
head -n1 "${notes[0]}" | grep -qx '# Welcome to Varnel' || fail "not the welcome note"
grep -q 'Control + Alt + E' "${notes[0]}" || fail "the welcome note lacks the hot key"
[ -f "$XDG_CONFIG_HOME/autostart/varnel.desktop" ] || fail "no autostart entry"
stop_app

rm "$XDG_CONFIG_HOME/autostart/varnel.desktop"
start_app
wait_state panelShown false
wait_state launchAtLogin false
[ -z "$(state setupStep)" ] || fail "the wizard opened on a later run"
notes=("$VARNEL_SUPPORT_DIR"/note-*.md)
[ ${#notes[@]} -eq 1 ] || fail "a second welcome note was written"
log "ok"
