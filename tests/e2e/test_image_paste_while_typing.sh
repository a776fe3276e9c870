#!/usr/bin/env bash
# A large photo pasted as a file, and a key typed a moment later: the key's save sweeps
# orphaned images while the photo is still being encoded. The photo is no orphan: its PNG
# stays in attachments/, and the note names it on a line of its own before the key.
source "$(dirname "$0")/image_lib.sh"

mkdir -p "$NOTES"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$NOTES/config.json"
printf 'start' >"$NOTES/note.md"
big_photo "$E2E_WORK/photo.jpg"
clip_file "$E2E_WORK/photo.jpg"

start_app
wait_state noteIDs note
focus_note note 0
post VarnelPaste
xdotool type --delay 0 "x"
# The key's save, and with it the first sweep, comes while the photo is encoded.
wait_for 5 grep -q x "$NOTES/note.md" || fail "the key was not saved"
[ -z "$(attachment_names)" ] || log "the photo was written before the key's save: $(attachment_names)"

name=$(wait_reference 60)
log "stored as $name"
expect_note note "start\n![](attachments/$name)\nx"
# Whatever the sweep was going to do, it has done by now.
sleep 1
expect_attachment "$name"
[ "$(attachment_names)" = "$name" ] || fail "attachments/ holds $(attachment_names | tr '\n' ' ')"
panel_shot pasted-photo >/dev/null
stop_app
log "ok"
