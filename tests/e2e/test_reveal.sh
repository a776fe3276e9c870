#!/usr/bin/env bash
# Reveal asks the file manager over D-Bus to show the file; without one it opens the
# folder that holds the file.
source "$E2E_LIB"

mkdir -p "$E2E_WORK/bin" "$E2E_WORK/notes dir"
note="$E2E_WORK/notes dir/note-1.md"
echo "# x" >"$note"
opened=$E2E_WORK/opened.txt
# Stands in for the desktop's opener, which Qt calls for local files.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$opened" >"$E2E_WORK/bin/xdg-open"
chmod +x "$E2E_WORK/bin/xdg-open"
export PATH=$E2E_WORK/bin:$PATH

"$PROBE" reveal "$note" >/dev/null 2>&1
wait_for 5 test -s "$opened" || fail "without a file manager nothing was opened"
# The work folder holds no character that needs escaping besides the space we put in.
as_uri() { echo "file://${1// /%20}"; }
folder_url=$(as_uri "$E2E_WORK/notes dir")
[ "$(cat "$opened")" = "$folder_url" ] || fail "opened '$(cat "$opened")', expected the folder $folder_url"

: >"$opened"
fm=$E2E_WORK/fm.out
bg_start "$fm" "$PROBE" file-manager
wait_for 10 grep -qx serving "$fm" || fail "the stand-in file manager did not start"
"$PROBE" reveal "$note" >/dev/null 2>&1
note_url=$(as_uri "$note")
grep -qxF "ShowItems $note_url" "$fm" || fail "the file manager was asked: $(cat "$fm")"
[ ! -s "$opened" ] || fail "the folder was opened as well: $(cat "$opened")"
log "ok"
