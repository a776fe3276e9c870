#!/usr/bin/env bash
# A first run that does not finish: killed while the setup is open (a crash, the power),
# the folder is left as it was, so the next start is a first run again with its setup;
# ended by SIGTERM while the setup is open (a logout), the program exits 0 with the welcome
# note written but without the autostart entry nobody agreed to.
source "$(dirname "$0")/shell_lib.sh"

wizard_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Set Up Varnel$' 2>/dev/null | head -n1; }

start_tray left
start_app
wait_state setupStep side
wait_for 5 wizard_window || fail "no setup window on a first run"
post VarnelSetup next
wait_state setupStep hover
kill -9 "$APP_PID"
wait_for 5 bash -c "! kill -0 $APP_PID" || fail "the program did not die"
APP_PID=
[ ! -e "$VARNEL_SUPPORT_DIR/notes.json" ] || fail "notes.json was written before the setup finished"
! ls "$VARNEL_SUPPORT_DIR"/*.md >/dev/null 2>&1 || fail "a note was written before the setup finished"

log "started again: still a first run"
start_app
wait_state setupStep side
wait_for 5 wizard_window || fail "no setup window after a first run was cut short"

log "SIGTERM with the setup open"
kill -TERM "$APP_PID"
status=0
wait "$APP_PID" || status=$?
APP_PID=
[ "$status" -eq 0 ] || fail "SIGTERM: the program exited $status"
[ ! -e "$XDG_CONFIG_HOME/autostart/varnel.desktop" ] || fail "quitting wrote the autostart entry"
notes=("$VARNEL_SUPPORT_DIR"/note-*.md)
[ -e "${notes[0]}" ] || fail "no welcome note after quitting"
head -n1 "${notes[0]}" | grep -qx '# Welcome to Varnel' || fail "not the welcome note"
log "ok"
