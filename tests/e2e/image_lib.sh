# Helpers of the pasted-image end-to-end tests on top of lib.sh: a photo that takes the
# application seconds to turn into PNG, the clipboard holding it, a focused note, and the
# attachments folder.
source "$E2E_LIB"

NOTES=$VARNEL_SUPPORT_DIR
ATTACHMENTS=$NOTES/attachments
# Orphans go to the Trash: keep it inside the test's folder.
export XDG_DATA_HOME=$E2E_WORK/data
TRASH=$XDG_DATA_HOME/Trash/files

command -v xclip >/dev/null || skip "xclip is not installed"
command -v convert >/dev/null || skip "ImageMagick is not installed"

# big_photo PATH: a 6000x4000 JPEG of noise (about 40 MB); decoding it and encoding it as
# PNG keeps the application's worker busy for seconds.
big_photo() {
    convert -size 6000x4000 xc: +noise Random -quality 92 "$1" || fail "cannot make $1"
}

# clip_file PATH: the clipboard offers the file as a file URL, as a file manager's copy does.
clip_file() {
    printf 'file://%s\r\n' "$1" >"$E2E_WORK/uri-list"
    _clip text/uri-list "$E2E_WORK/uri-list"
}

# clip_data TYPE PATH: the clipboard offers the file's bytes as TYPE, and nothing else.
clip_data() { _clip "$1" "$2"; }

_CLIP_PID=
_clip() {
    [ -z "$_CLIP_PID" ] || kill "$_CLIP_PID" 2>/dev/null || true
    # In the foreground, so that the test ends it; it serves until the test does.
    bg_start "$E2E_WORK/xclip.log" xclip -quiet -selection clipboard -t "$1" -i "$2"
    _CLIP_PID=$BG_PID
    _clip_offers() { xclip -selection clipboard -o -t TARGETS | grep -qx "$1"; }
    wait_for 5 _clip_offers "$1" || fail "the clipboard does not offer $1"
}

# focus_note ID TAB: shows the panel and puts the keyboard in the note (at position TAB on
# the sheet), caret at its end.
focus_note() {
    post VarnelShow
    wait_state panelShown true
    wait_state panelKey true
    post VarnelClickNoteText "$1"
    wait_state currentTab "$2"
    sleep 0.3
    xdotool key ctrl+End
}

# attachment_names: the files in the attachments folder, one a line.
attachment_names() { ls -A "$ATTACHMENTS" 2>/dev/null || true; }

# wait_reference: waits until the focused note names an attachment; prints its name.
wait_reference() {
    _names_one() { state currentText | grep -q 'attachments/'; }
    wait_for "${1:-60}" _names_one || fail "no image reference reached the note: '$(state currentText)'"
    state currentText | grep -o 'attachments/[A-Za-z0-9._-]*' | head -n1 | cut -d/ -f2
}

# expect_note ID TEXT: waits until the note's file holds exactly TEXT (printf escapes).
expect_note() {
    local expected
    expected=$(printf "$2"; printf x)
    _note_is() { [ "$(cat "$NOTES/$1.md"; printf x)" = "$2" ]; }
    wait_for 5 _note_is "$1" "$expected" || fail "$1.md holds '$(cat "$NOTES/$1.md")', expected '$(printf "$2")'"
}

# expect_attachment NAME: the file is in the attachments folder as a PNG, not in the Trash.
expect_attachment() {
    [ -e "$TRASH/$1" ] && fail "$1 went to the Trash"
    [ -f "$ATTACHMENTS/$1" ] || fail "$1 is not in attachments/ (there: $(attachment_names | tr '\n' ' '))"
    [ "$(head -c 4 "$ATTACHMENTS/$1" | od -An -tx1 | tr -d ' ')" = 89504e47 ] || fail "$1 is no PNG"
}

# panel_shot NAME: a screenshot of the panel alone; prints its path.
panel_shot() {
    local id
    id=$(panel_window) || fail "no panel to take a picture of"
    mkdir -p "$E2E_SHOTS"
    import -window "$id" "$E2E_SHOTS/$1.png"
    echo "$E2E_SHOTS/$1.png"
}
