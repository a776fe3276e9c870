#!/usr/bin/env bash
# Typing far down a note taller than the panel: the sheet follows the caret, so the typed
# text is on screen. An 80-line note; the caret goes to its start, 60 lines down, and
# "CARET-HERE" is typed; then to its end, and " END-HERE" is typed. After each, the caret
# is on screen (the state report) and the text is in the file on the line it was typed in.
# The screenshots (caret-line-61.png, caret-end.png) show the typed text.
source "$(dirname "$0")/shell_lib.sh"

notes=$VARNEL_SUPPORT_DIR
note=$notes/note.md
mkdir -p "$notes"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$notes/config.json"
for i in $(seq 1 80); do echo "line $i"; done >"$note" # short lines: one row each
printf 'the last line' >>"$note"
touch -d '-1 hours' "$note"

start_app
wait_state noteIDs note
post VarnelShow
wait_state panelShown true
wait_state panelKey true
# Into the text with the pointer, as a user does: the first line of the note, well inside
# the text column.
read -r px py _ _ < <(panel_geometry)
xdotool mousemove $((px + 200)) $((py + 90)) click 1
wait_state currentTab 0

xdotool key ctrl+Home
xdotool key --delay 15 $(printf 'Down %.0s' $(seq 60))
xdotool type --delay 20 "CARET-HERE"
wait_for 5 grep -q CARET-HERE "$note" || fail "the typing did not reach the file"
line=$(grep -n CARET-HERE "$note" | cut -d: -f1)
[ "$line" = 61 ] || fail "CARET-HERE is on line $line of the file, expected 61"
wait_state caretOnScreen true
log "screenshot: $(shot caret-line-61)"

xdotool key ctrl+End
xdotool type --delay 20 " END-HERE"
wait_for 5 grep -q 'the last line END-HERE' "$note" || fail "the typing at the end did not reach the file"
wait_state caretOnScreen true
log "screenshot: $(shot caret-end)"

# Scrolled to the top with the wheel, the caret is off screen; one key brings it back.
xdotool mousemove $((px + 200)) $((py + 200))
for _ in $(seq 30); do xdotool click 4; done
wait_state caretOnScreen false
xdotool type "!"
wait_for 5 grep -q 'END-HERE!' "$note" || fail "the key after scrolling away did not reach the file"
wait_state caretOnScreen true
log "ok"
