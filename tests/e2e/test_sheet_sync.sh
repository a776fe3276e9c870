#!/usr/bin/env bash
# Notes written, changed and removed by other programs while the panel is hidden show up
# the next time it opens: new files on top, newest first; a changed file with its new
# text; a removed file's card gone. A file that cannot be read as text is never written.
source "$(dirname "$0")/shell_lib.sh"

notes=$VARNEL_SUPPORT_DIR
mkdir -p "$notes"
printf '{"animationDuration" : 0}' >"$notes/config.json"
printf '# Alpha\n' >"$notes/alpha.md"
printf '# Beta\n' >"$notes/beta.md"
touch -d '-2 hours' "$notes/alpha.md"
touch -d '-1 hours' "$notes/beta.md"
start_app
wait_state noteIDs "beta,alpha"
wait_state noteTitles "Beta|Alpha"

# Another program adds two notes, rewrites one and deletes the other.
printf '# Gamma\n' >"$notes/gamma.md"
touch -d '-10 minutes' "$notes/gamma.md"
printf '# Delta\n' >"$notes/delta.md"
printf '# Alpha, rewritten\n' >"$notes/alpha.md"
rm "$notes/beta.md"
post VarnelShow
wait_state panelShown true
wait_state noteIDs "delta,gamma,alpha"
wait_state noteTitles "Delta|Gamma|Alpha, rewritten"
grep -q '"id" : "delta"' "$notes/notes.json" || fail "the index does not hold the new note"
post VarnelHide
wait_state panelShown false

# Not valid UTF-8: the note is read-only, and neither edits nor hiding write it.
printf 'caf\xc3(\xff' >"$notes/broken.md"
cp "$notes/broken.md" "$E2E_WORK/broken.orig"
post VarnelShow
wait_state panelShown true
wait_state noteIDs "broken,delta,gamma,alpha"
title=$(state noteTitles)
case $title in
"⚠️ Could not read broken.md|"*) ;;
*) fail "the unreadable note shows '$title'" ;;
esac
post VarnelClickNoteText broken
xdotool type --delay 50 "typed"
sleep 1
post VarnelHide
wait_state panelShown false
cmp -s "$notes/broken.md" "$E2E_WORK/broken.orig" || fail "the unreadable note was written"

# Readable again: the card takes the file's text at the next opening.
printf '# Mended\n' >"$notes/broken.md"
post VarnelShow
wait_state noteTitles "Mended|Delta|Gamma|Alpha, rewritten"
shot sheet-sync >/dev/null
stop_app
log "ok"
