#!/usr/bin/env bash
# The notes folder fills up, and later turns read-only, while the user types: the save
# failure is reported once per run of failures, the typing stays in the note, the file
# keeps its last saved text (never a short or empty file), and once the folder can be
# written again the next keystroke, or hiding the panel, saves everything typed.
# Needs a small tmpfs, which only root may mount: skipped elsewhere.
source "$(dirname "$0")/shell_lib.sh"

folder=$E2E_WORK/notes
note=$folder/full.md
mkdir -p "$folder"
if ! mount -t tmpfs -o size=128k tmpfs "$folder" 2>/dev/null; then
    echo "SKIP: no tmpfs could be mounted here (root only)"
    exit 77
fi
trap '_e2e_cleanup; umount "$folder" 2>/dev/null || umount -l "$folder"' EXIT
printf 'kept' >"$note"
printf 'other' >"$folder/other.md"
touch -d '-1 hours' "$folder/other.md"
# config.json and the state report stay in the support folder, which never fills up.
write_config "{\"animationDuration\" : 0, \"hideOnPointerExit\" : false, \"notesDirectory\" : \"$folder\"}"

# Every distinct text the note file held, sampled every 10 ms while the test runs.
watch_file() {
    local last= text
    while :; do
        text=$(cat "$note" 2>/dev/null || echo "<unreadable>")
        [ "$text" = "$last" ] || echo "$text"
        last=$text
        sleep 0.01
    done >"$E2E_WORK/note-texts"
}
watch_file &
_E2E_PIDS+=($!)

fill_up() { dd if=/dev/zero of="$folder/.filler" bs=4k 2>/dev/null || true; }
make_room() { rm -f "$folder/.filler"; }

# The number of save-failure alerts on screen: the program's dialog windows.
alert_count() {
    local id n=0
    for id in $(app_windows); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG && n=$((n + 1))
    done
    echo "$n"
}
alert_window() {
    local id
    for id in $(app_windows); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$id" && return 0
    done
    return 1
}
alerts_are() { [ "$(alert_count)" = "$1" ]; }

# True when the window manager stacks the first window above the second.
stacked_above() {
    xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' |
        awk -v u="$(printf '0x%x' "$1")" -v l="$(printf '0x%x' "$2")" \
            '$1 == l {seen = 1} $1 == u {found = 1; above = seen} END {exit !(found && above)}'
}

focus_note() {
    post VarnelClickNoteText full
    xdotool key --delay 0 ctrl+End
}

# A save failed: one alert, which the user reads and closes.
expect_one_alert() {
    wait_for 5 alerts_are 1 || fail "$1: expected one alert, saw $(alert_count)"
    sleep 0.5
    alerts_are 1 || fail "$1: $(alert_count) alerts"
    shot "alert-$2" >/dev/null
    local alert
    alert=$(alert_window)
    # The panel keeps itself on top; the window-modal alert must still be above it, for it
    # blocks typing in the panel until it is closed.
    stacked_above "$alert" "$(panel_window)" || fail "$1: the alert is behind the panel"
    xdotool windowactivate --sync "$alert" key Return
    wait_for 5 alerts_are 0 || fail "$1: the alert did not close"
}

start_app
post VarnelShow
wait_state panelShown true
wait_state panelKey true
focus_note
wait_state currentText kept

# Full: the typing stays in the note, the file keeps its text, one alert.
fill_up
xdotool type --delay 30 abc
expect_one_alert "folder full" full
wait_state currentText keptabc
[ "$(cat "$note")" = kept ] || fail "the file holds '$(cat "$note")' after a failed save"
# Still full: typing goes on without another alert.
focus_note
xdotool type --delay 30 def
sleep 1.5
alerts_are 0 || fail "a second alert while the folder stays full"
wait_state currentText keptabcdef
[ "$(cat "$note")" = kept ] || fail "the file holds '$(cat "$note")' while the folder is full"
# Room again: the next keystroke saves everything typed.
make_room
xdotool type --delay 30 g
wait_for 5 grep -qx keptabcdefg "$note" || fail "after making room the file holds '$(cat "$note")'"
alerts_are 0 || fail "an alert after a save that worked"

# Read-only: a new run of failures, so one alert again; hiding the panel once the
# folder is writable saves the typing.
mount -o remount,ro "$folder"
focus_note
xdotool type --delay 30 h
expect_one_alert "folder read-only" read-only
[ "$(cat "$note")" = keptabcdefg ] || fail "the file holds '$(cat "$note")' in a read-only folder"
mount -o remount,rw "$folder"
post VarnelHide
wait_state panelShown false
wait_for 5 grep -qx keptabcdefgh "$note" || fail "hiding did not save the typing: '$(cat "$note")'"
post VarnelShow
wait_state panelShown true
focus_note
wait_state currentText keptabcdefgh

# Still full, the panel is hidden, another program touches a note, and the panel is
# shown again: the unsaved typing must survive all of it.
fill_up
focus_note
xdotool type --delay 30 i
expect_one_alert "full again" full-again
post VarnelHide
wait_state panelShown false
touch "$folder/other.md"
post VarnelShow
wait_state panelShown true
sleep 0.5
alerts_are 0 || fail "another alert in the same run of failures"
focus_note
shown=$(state currentText)
[ "$shown" = keptabcdefghi ] || fail "hiding and showing while a save fails dropped typing: the note shows '$shown'"
make_room
xdotool type --delay 30 j
wait_for 5 grep -q 'j$' "$note" || fail "after making room again the file holds '$(cat "$note")'"
[ "$(cat "$note")" = keptabcdefghij ] || fail "the file holds '$(cat "$note")', not keptabcdefghij"

stop_app
sleep 0.1
texts=$(sort -u "$E2E_WORK/note-texts" | tr '\n' '|')
while read -r text; do
    case $text in
    kept | keptabcdefg | keptabcdefgh | keptabcdefghij) ;;
    *) fail "the note file held '$text' at some point (all: $texts)" ;;
    esac
done <"$E2E_WORK/note-texts"
jq -e '.notes | length == 2' "$folder/notes.json" >/dev/null || fail "notes.json: $(cat "$folder/notes.json")"
log "ok"
