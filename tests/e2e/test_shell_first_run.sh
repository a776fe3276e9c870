#!/usr/bin/env bash
# A first run writes the welcome note, turns on autostart and shows the panel; the
# next run does none of that.
set -euo pipefail
source "$(dirname "$0")/shell_lib.sh"

start_tray left
launch_varnel
expect_state panelShown true
expect_state launchAtLogin true
notes=("$VARNEL_SUPPORT_DIR"/note-*.md)
[ ${#notes[@]} -eq 1 ] || fail "expected one welcome note, found ${#notes[@]}"
head -n1 "${notes[0]}" | grep -qx '# Welcome to Varnel' || fail "not the welcome note"
grep -q 'Control + Alt + E' "${notes[0]}" || fail "welcome note lacks the hot key"
test -f "$XDG_CONFIG_HOME/autostart/varnel.desktop" || fail "no autostart entry"
stop_varnel

rm "$XDG_CONFIG_HOME/autostart/varnel.desktop"
launch_varnel
expect_state panelShown false
expect_state launchAtLogin false
notes=("$VARNEL_SUPPORT_DIR"/note-*.md)
[ ${#notes[@]} -eq 1 ] || fail "a second welcome note was written"
echo PASS
