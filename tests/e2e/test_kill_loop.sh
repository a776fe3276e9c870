#!/usr/bin/env bash
# The program is killed (SIGKILL, so nothing gets a chance to save) at random moments
# while typing goes into a note, a new note is being made, a card folded or the panel
# pinned, and started again, KILL_LOOP_COUNT times (25 here; bench/kill_loop.sh runs
# 200). After every kill each note file holds its text before that run's typing or part
# of the typing after it, never a torn or emptied file; notes.json and config.json are
# whole JSON; no temporary file is left; and the next run shows exactly what the file
# holds.
source "$(dirname "$0")/shell_lib.sh"

count=${KILL_LOOP_COUNT:-25}
notes=$VARNEL_SUPPORT_DIR
mkdir -p "$notes"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$notes/config.json"
printf 'start' >"$notes/loop.md"
printf 'fold me' >"$notes/other.md"
touch -d '-2 hours' "$notes/other.md"
touch -d '-1 hours' "$notes/loop.md"
seed=${KILL_LOOP_SEED:-$$}
RANDOM=$seed
log "seed $seed, $count kills"

# Every note file's last known text (the one the run started from) and the text the run
# typed it towards; a note made during the run starts from nothing.
declare -A before after
for f in "$notes"/*.md; do
    id=$(basename "$f" .md)
    before[$id]=$(cat "$f")
    after[$id]=${before[$id]}
done

check_files() {
    local f id text
    for f in "$notes"/*.md; do
        id=$(basename "$f" .md)
        text=$(cat "$f")
        if [ -z "${before[$id]+set}" ]; then
            # Made in this run: empty when the kill came before the first save.
            [ -n "$new_id" ] && [ "$id" = "$new_id" ] || fail "kill $1: a note appeared that was never made: $id"
            before[$id]=
            after[$id]=$new_typed
        fi
        case ${after[$id]} in
        "$text"*) ;;
        *) fail "kill $1: $id.md holds '$text', which is no prefix of '${after[$id]}'" ;;
        esac
        case $text in
        "${before[$id]}"*) ;;
        *) fail "kill $1: $id.md lost text: '$text', it held '${before[$id]}'" ;;
        esac
        if [ "${after[$id]}" != "${before[$id]}" ]; then
            if [ "$text" = "${after[$id]}" ]; then
                ((whole += 1))
            elif [ "$text" = "${before[$id]}" ]; then
                ((unsaved += 1))
            else
                ((part += 1))
            fi
        fi
        before[$id]=$text
        after[$id]=$text
    done
    for id in "${!before[@]}"; do
        [ -f "$notes/$id.md" ] || fail "kill $1: $id.md is gone"
    done
    for f in notes.json config.json; do
        [ -f "$notes/$f" ] || continue
        jq -e 'type == "object"' "$notes/$f" >/dev/null 2>&1 || fail "kill $1: $f is not whole JSON: $(head -c 200 "$notes/$f")"
    done
    jq -e '.notes | type == "array"' "$notes/notes.json" >/dev/null 2>&1 ||
        fail "kill $1: notes.json has no list of notes"
    local leftovers
    # A save cut short leaves its hidden temporary file; the next start removes it.
    leftovers=$(ls -A "$notes" | grep -v -E '^([^.].*\.md|notes\.json|config\.json|test-state\.txt|attachments|\.varnel-save-.*)$' || true)
    [ -z "$leftovers" ] || fail "kill $1: files left behind: $leftovers"
}

# A random word of lower-case letters and spaces: nothing the editor would complete or
# indent, and one line, so the state report can show the whole text.
random_text() {
    local letters="abcdefghijklmnopqrstuvwxyz     " text= i
    for i in $(seq "$1"); do text+=${letters:RANDOM % ${#letters}:1}; done
    echo "$text"
}

# xdotool, tried again when it cannot connect to the display: Xvfb refused a connection
# once in a few hundred runs of this loop. Any other failure stands.
xdo() {
    local err i
    err=$(mktemp -p "$E2E_WORK")
    for i in 1 2 3 4 5; do
        if xdotool "$@" 2>"$err"; then
            rm -f "$err"
            return 0
        fi
        grep -q "Can't open display" "$err" || break
        log "xdotool could not connect, trying again"
        sleep 0.2
    done
    cat "$err" >&2
    return 1
}

# start_app waits 5 s for each report asked for before the program listens; after a kill
# the next start is asked again every 0.2 s instead.
start_again() {
    bg_start "$E2E_WORK/app.log" "$VARNEL_BIN"
    APP_PID=$BG_PID
    local i
    for i in $(seq 100); do
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended at start"
        rm -f "$STATE_FILE"
        post VarnelReportState 2>/dev/null || true # refused until the program owns its name
        sleep 0.2
        if [ -s "$STATE_FILE" ]; then
            ! ls -A "$notes" | grep -q '^\.varnel-save-' || fail "a started program left a cut-short save's file"
            return 0
        fi
    done
    fail "the program did not answer VarnelReportState"
}

whole=0 part=0 unsaved=0 made=0
started=$SECONDS
for kill in $(seq "$count"); do
    new_id=
    new_typed=
    folder=
    start_again
    post VarnelShow
    wait_state panelShown true
    wait_state panelKey true
    # The previous run's text is on screen whole.
    post VarnelClickNoteText loop
    wait_state currentText "${before[loop]}"

    typed=$(random_text $((5 + RANDOM % 30)))
    choice=$((RANDOM % 6))
    case $choice in
    0)
        # A new note, typed into straight away.
        post VarnelNewNote
        wait_for 5 bash -c "[ \"\$(ls '$notes'/*.md | wc -l)\" -gt ${#before[@]} ]" || fail "no new note file"
        for f in "$notes"/*.md; do
            id=$(basename "$f" .md)
            [ -n "${before[$id]+set}" ] || new_id=$id
        done
        wait_state currentText ""
        new_typed=$typed
        ((made += 1))
        ;;
    1 | 2)
        # Folding and unfolding another card rewrites notes.json, pinning and unpinning
        # the panel config.json, while typing goes on.
        xdo key --delay 0 ctrl+End
        after[loop]=${before[loop]}$typed
        toggle=(VarnelToggleCollapsed other)
        [ "$choice" = 2 ] && toggle=(VarnelTogglePin)
        (sleep "0.$((RANDOM % 8))"; post "${toggle[@]}"; post "${toggle[@]}") &
        folder=$!
        ;;
    *)
        xdo key --delay 0 ctrl+End
        after[loop]=${before[loop]}$typed
        ;;
    esac
    # Two bursts with a pause that lets the first one be saved, so that kills also come
    # after part of the typing reached the file.
    split=$((RANDOM % ${#typed}))
    (xdo type --delay 20 "${typed:0:split}" && sleep 0.6 && xdo type --delay 20 "${typed:split}") &
    typist=$!
    # Anywhere from the first burst to well after the save that follows the last key.
    sleep "$((RANDOM % 2)).$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$APP_PID"
    # Stopping xdotool between a key's press and release would leave the key held down
    # and repeating into the next run: it types its last keys into no window instead.
    wait "$typist" || fail "xdotool failed"
    # Its signals must not reach the next run.
    [ -z "$folder" ] || kill "$folder" 2>/dev/null || true
    [ -z "$folder" ] || wait "$folder" 2>/dev/null || true
    wait_for 5 bash -c "! kill -0 $APP_PID" || fail "the program outlived SIGKILL"
    APP_PID=
    check_files "$kill"
done
log "$count kills in $((SECONDS - started)) s: $made new notes; typing killed before its save $unsaved times," \
    "after part of it was saved $part times, after all of it was saved $whole times"
log "ok"
