#!/usr/bin/env bash
# Typing reaches the note's file once, about 0.4 s after the last key; an outside edit
# during unsaved typing goes to a conflict copy; hiding the panel writes pending typing at
# once; ending the program right after a key writes the key; killing the program right after
# a save leaves only complete files.
source "$(dirname "$0")/shell_lib.sh"

notes=$VARNEL_SUPPORT_DIR
note=$notes/note.md
mkdir -p "$notes"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$notes/config.json"
printf 'start' >"$note"
touch -d '-1 hours' "$note"

now() { date +%s.%N; }
# watch_writes SAMPLES OUT: every 20 ms, the time and the file's inode (an atomic write
# replaces the file, so each write is a new inode).
watch_writes() {
    local i
    for i in $(seq "$1"); do
        echo "$(now) $(stat -c %i "$note" 2>/dev/null || echo none)"
        sleep 0.02
    done >"$2"
}
focus_note() {
    post VarnelShow
    wait_state panelShown true
    wait_state panelKey true
    post VarnelClickNoteText note
    wait_state currentTab 0
    sleep 0.3
}

start_app
wait_state noteIDs note
focus_note

# Three keys 0.1 s apart: one write, after the last key.
watch_writes 100 "$E2E_WORK/writes" &
watcher=$!
xdotool type --delay 100 "abc"
# xdotool waits its delay after the last key too, so this is up to 0.1 s late.
last_key=$(now)
wait "$watcher"
grep -q abc "$note" || fail "the typing did not reach the file: $(cat "$note")"
writes=$(awk '{print $2}' "$E2E_WORK/writes" | uniq | wc -l)
[ "$writes" -eq 2 ] || fail "expected one write, saw $((writes - 1))"
first_new=$(awk -v first="$(head -n1 "$E2E_WORK/writes" | awk '{print $2}')" '$2 != first {print $1; exit}' "$E2E_WORK/writes")
delay=$(awk -v a="$first_new" -v b="$last_key" 'BEGIN {printf "%.2f", a - b}')
log "written ${delay} s after the last key"
awk -v d="$delay" 'BEGIN {exit !(d > 0.2)}' || fail "written ${delay} s after the last key, before the pause"

# An outside edit while typing is unsaved: the outside text goes to a conflict copy.
xdotool type --delay 20 "XYZ"
printf 'from outside' >"$note"
wait_for 5 bash -c "ls '$notes'/note.conflict-*.md" || fail "no conflict copy"
wait_for 5 grep -q XYZ "$note" || fail "the typing did not win"
copy=$(ls "$notes"/note.conflict-*.md | head -n1)
[ "$(cat "$copy")" = "from outside" ] || fail "the conflict copy holds '$(cat "$copy")'"

# Hiding right after a key writes at once: the program is killed well before the pause
# after the key ends.
xdotool type --delay 0 "H"
dbus-send --session --type=signal /app/varnel/Automation app.varnel.Automation.VarnelHide
sleep 0.1
kill -9 "$APP_PID"
APP_PID=
grep -q 'XYZH' "$note" || fail "hiding did not write the pending typing: $(cat "$note")"

# Ended by the session right after a key, well inside the pause: the typing is written
# before the program goes.
for round in 1 2 3 4 5; do
    start_app
    focus_note
    xdotool type --delay 0 "T$round"
    kill -TERM "$APP_PID"
    wait_for 10 bash -c "! kill -0 $APP_PID" || fail "the program did not end on TERM"
    APP_PID=
    grep -q "T$round" "$note" || fail "quitting right after a key lost it (round $round): $(cat "$note")"
done

# Killed right after a save: only whole files, no temporary files left behind.
start_app
focus_note
xdotool type --delay 10 "0123456789"
wait_for 5 grep -q 0123456789 "$note" || fail "the second run's typing was not written"
kill -9 "$APP_PID"
APP_PID=
leftovers=$(ls -A "$notes" | grep -v -E '^(note\.md|note\.conflict-.*\.md|notes\.json|config\.json|test-state\.txt|attachments)$' || true)
[ -z "$leftovers" ] || fail "files left behind: $leftovers"
[ "$(head -c1 "$notes/notes.json")" = "{" ] && [ "$(tail -c1 "$notes/notes.json")" = "}" ] ||
    fail "notes.json is not whole"
log "ok"
