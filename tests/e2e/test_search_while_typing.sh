#!/usr/bin/env bash
# Typing into the note that holds the matches while the search stays open: the count and
# the highlights follow each keystroke, Enter and Shift+Enter in the field step, and what
# was typed reaches the file. Then a long count in the field at the default width and at
# the narrowest, light and dark, for screenshots.
source "$(dirname "$0")/shell_lib.sh"

notes=$VARNEL_SUPPORT_DIR
mkdir -p "$notes"
write_config '{"animationDuration" : 0, "hideOnPointerExit" : false}'
printf 'milk\nmore milk\n' >"$notes/dairy.md"
printf 'nothing here\n' >"$notes/other.md"
# 5,000 matches of "ab", for a long count.
for i in $(seq 5000); do printf 'ab '; done >"$notes/many.md"
touch -d '-3 hours' "$notes/many.md"
touch -d '-2 hours' "$notes/other.md"
touch -d '-1 hours' "$notes/dairy.md"

start_app
wait_state noteCount 3
show_with_keyboard
xdotool key ctrl+f
wait_state searchOpen true
xdotool type --delay 30 "milk"
wait_state searchStatus "1 of 2"
[ "$(state searchHighlights)" = "0:4,10:4,0:4" ] || fail "highlights '$(state searchHighlights)'"
xdotool key Return
wait_state searchStatus "2 of 2"
xdotool key shift+Return
wait_state searchStatus "1 of 2"

# Into the note: the caret waits at the current match, at its start.
post VarnelClickNoteText dairy
sleep 0.5
xdotool type --delay 40 "oat "
wait_state footerText "2 matches in 1 note"
wait_state searchHighlights "4:4,14:4,4:4"
# A new match typed before the current one: the current one moves along with its word.
xdotool type --delay 40 "milk "
wait_state searchStatus "2 of 3"
wait_state searchHighlights "4:4,9:4,19:4,9:4"
xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace
wait_state searchStatus "1 of 2"
wait_state searchHighlights "4:4,14:4,4:4"
xdotool key ctrl+g
wait_state searchStatus "2 of 2"
wait_state searchHighlights "4:4,14:4,14:4"
wait_for 5 grep -qx 'oat milk' "$notes/dairy.md" || fail "dairy.md holds '$(cat "$notes/dairy.md")'"
[ "$(state searchOpen)" = true ] || fail "typing in the note closed the search"

# A long count, whole or shortened, at the default width and at the narrowest.
long_count() {
    local name=$1
    xdotool key ctrl+f
    wait_state searchOpen true
    xdotool key ctrl+a
    xdotool type --delay 30 "ab"
    # Past the pause after typing: Enter before it would search at once, from the first match.
    sleep 0.5
    wait_state searchStatus "1 of 5000"
    xdotool key shift+Return
    wait_state searchStatus "5000 of 5000"
    local shown
    shown=$(state searchCountShown)
    case "$shown" in
    "5000 of 5000" | "5000/5000") ;;
    *) fail "the field shows '$shown' of '5000 of 5000' ($name)" ;;
    esac
    shot "$name" >/dev/null
}
# at_width WIDTH APPEARANCE: the panel that wide (config.json reloaded), then a long count.
at_width() {
    write_config "{\"animationDuration\" : 0, \"hideOnPointerExit\" : false, \"panelSize\" : $1}"
    post VarnelReloadConfig
    wait_state panelSize "$1"
    long_count "search-count-$1-$2"
}
at_width 400 light
at_width 280 light
stop_app

prefer_dark
start_app
show_with_keyboard
at_width 280 dark
at_width 400 dark
stop_app
log "ok"
