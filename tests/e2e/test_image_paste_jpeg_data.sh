#!/usr/bin/env bash
# A clipboard that offers a photo only as image/jpeg data (as some programs copy images):
# the note takes it as an image, stored as PNG. A note naming an image that is gone shows
# the "Missing" placeholder, its long file name shortened inside the box.
source "$(dirname "$0")/image_lib.sh"

mkdir -p "$NOTES"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$NOTES/config.json"
printf 'Photo below' >"$NOTES/photo.md"
printf 'Gone:\n![](attachments/2025-03-14-092653-0A1B2C.png)\nafter' >"$NOTES/gone.md"
touch -d '-1 hours' "$NOTES/gone.md"
convert -size 640x360 plasma:fractal -quality 90 "$E2E_WORK/photo.jpg"
clip_data image/jpeg "$E2E_WORK/photo.jpg"

start_app
wait_state noteIDs photo,gone
focus_note photo 0
post VarnelPaste
name=$(wait_reference 30)
log "stored as $name"
expect_note photo "Photo below\n![](attachments/$name)\n"
expect_attachment "$name"
# The PNG holds the photo, not a thumbnail of it.
[ "$(identify -format '%wx%h' "$ATTACHMENTS/$name")" = 640x360 ] || fail "the PNG is not 640x360"
sleep 0.5
panel_shot pasted-jpeg-and-placeholder >/dev/null
stop_app
log "ok"
