#!/usr/bin/env bash
# A large photo pasted at the end of a note's first line, then a line typed above it while
# the photo is encoded: the image lands on a line of its own after the line it was pasted
# on, not at the character offset the paste had before the typing.
source "$(dirname "$0")/image_lib.sh"

mkdir -p "$NOTES"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false, "panelSize" : 700}' >"$NOTES/config.json"
printf 'Line one\nLine two' >"$NOTES/note.md"
big_photo "$E2E_WORK/photo.jpg"
clip_file "$E2E_WORK/photo.jpg"

start_app
wait_state noteIDs note
focus_note note 0
xdotool key ctrl+Home End
post VarnelPaste
xdotool key ctrl+Home
xdotool type --delay 10 "New first line"
xdotool key Return
wait_for 5 grep -q "New first line" "$NOTES/note.md" || fail "the typing was not saved"
[ -z "$(attachment_names)" ] || log "the photo was written before the typing was saved"

name=$(wait_reference 60)
log "stored as $name"
expect_note note "New first line\nLine one\n![](attachments/$name)\nLine two"
sleep 1
expect_attachment "$name"
stop_app
log "ok"
