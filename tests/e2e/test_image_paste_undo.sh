#!/usr/bin/env bash
# A pasted photo's line deleted, a sweep of orphaned images (deleting another note forces
# one), then undo: the reference is back and so is its PNG in attachments/, not in the
# Trash. An orphan that no note of this run ever named is swept.
source "$(dirname "$0")/image_lib.sh"

mkdir -p "$NOTES" "$ATTACHMENTS"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$NOTES/config.json"
printf 'start' >"$NOTES/keep.md"
printf 'scratch' >"$NOTES/scratch.md"
orphan=2020-01-01-000000-ABCDEF.png
convert -size 8x8 xc:red "$ATTACHMENTS/$orphan"
# Older than the sweep's grace period: a young file is never taken.
touch -d '2020-01-01' "$ATTACHMENTS/$orphan"
big_photo "$E2E_WORK/photo.jpg"
clip_file "$E2E_WORK/photo.jpg"

start_app
ids=$(state noteIDs)
case $ids in
keep,scratch) tab=0 ;;
scratch,keep) tab=1 ;;
*) fail "the sheet shows '$ids'" ;;
esac
focus_note keep "$tab"
post VarnelPaste
name=$(wait_reference 60)
log "stored as $name"
expect_note keep "start\n![](attachments/$name)\n"

# The caret is on the empty line after the image: select the image's line and delete it.
xdotool key shift+Up Delete
expect_note keep "start\n"
post VarnelDeleteNote scratch
wait_state noteIDs keep
wait_for 5 bash -c "[ -e '$TRASH/$orphan' ]" || fail "the orphan was not swept"

post VarnelClickNoteText keep
wait_state currentTab 0
xdotool key ctrl+z
expect_note keep "start\n![](attachments/$name)\n"
expect_attachment "$name"
stop_app
log "ok"
