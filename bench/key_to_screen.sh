#!/usr/bin/env bash
# A typed key to the screen, timed from outside: key_to_screen presses keys through XTEST
# and times each to the first DAMAGE report on the window, on Varnel's panel and on a plain
# GTK editor (mousepad) holding the same text, in the same run, window for window of the
# same size:
#   - a 4 KiB note, typing at its end;
#   - a tall note (150 lines), typing at its end, far below the first screenful;
#   - a 1 MiB note (prose, headings, fences, tasks), typing at its end.
# The keys are x and BackSpace in turn unless KEYS says otherwise, so the text keeps its length. A press that brings no
# redraw within 2 s counts as missed (a caret off screen types blind).
# Run it through the end-to-end harness:
#   tests/e2e/run.sh bench/key_to_screen.sh build/bin/varnel
# PRESSES (default 40) sets the number of timed presses per case; KEYS (default x,BackSpace) the
# keys pressed in turn (Return,BackSpace times a line added and taken back).
source "$E2E_LIB"
set -uo pipefail

presses=${PRESSES:-40}
keys=${KEYS:-x,BackSpace}
probe=$(dirname "$VARNEL_BIN")/key_to_screen
[ -x "$probe" ] || fail "build key_to_screen first (./scripts/build.sh -DVARNEL_BUILD_BENCH=ON)"
command -v mousepad >/dev/null || skip "mousepad is not installed"
notes=$VARNEL_SUPPORT_DIR
texts=$E2E_WORK/texts
mkdir -p "$notes" "$texts"

# Lines of a note as people write them: headings, prose with bold, italic and code, tasks,
# and now and then a fenced block.
note_lines() { # COUNT
    awk -v n="$1" 'BEGIN {
        for (i = 1; i <= n; i++) {
            k = i % 23
            if (k == 1) print "## Section " i
            else if (k == 5) print "```"
            else if (k == 6) print "let value" i " = compute(" i ", \"text\")"
            else if (k == 7) print "```"
            else if (k % 4 == 0) print "- [ ] task number " i " with **bold** words"
            else print "Line " i " of the note, some *italic* prose and `code` to style."
        }
    }'
}
note_lines 80 | head -c 4096 >"$texts/short.md"
note_lines 150 >"$texts/tall.md"
note_lines 20000 | head -c $((1 << 20)) >"$texts/large.md"
printf '\n' >>"$texts/large.md"

results=()
record() { # CASE PROGRAM OUTPUT
    local summary
    summary=$(grep '^presses' <<<"$3" || echo "no result")
    results+=("$(printf '%-6s %-9s %s' "$1" "$2" "$summary")")
    log "$1 $2: $summary"
}

panel_size=
varnel_case() { # NAME
    rm -f "$notes"/*.md "$notes/notes.json"
    cp "$texts/$1.md" "$notes/note.md"
    printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$notes/config.json"
    start_app
    post VarnelShow
    wait_state panelShown true
    wait_state panelKey true
    post VarnelClickNoteText note
    wait_state currentTab 0 20
    xdotool key ctrl+End
    sleep 0.5
    local panel out
    panel=$(panel_window) || fail "no panel"
    panel_size=$(xdotool getwindowgeometry --shell "$panel" | awk -F= '/WIDTH|HEIGHT/ {printf "%s ", $2}')
    out=$("$probe" "$panel" --presses "$presses" --keys "$keys" --warmup 4)
    record "$1" varnel "$out"
    shot "varnel-$1" >/dev/null
    stop_app
}

mousepad_case() { # NAME
    local dir=$E2E_WORK/mousepad-$1 window out
    mkdir -p "$dir"
    cp "$texts/$1.md" "$dir/note.md"
    NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory bg_start "$E2E_WORK/mousepad.log" mousepad "$dir/note.md"
    local pid=$BG_PID
    wait_for 20 xdotool search --onlyvisible --class mousepad || fail "mousepad did not show a window"
    window=$(xdotool search --onlyvisible --class mousepad | tail -n1)
    # shellcheck disable=SC2086
    xdotool windowsize --sync "$window" $panel_size 2>/dev/null || xdotool windowsize "$window" $panel_size
    xdotool windowactivate --sync "$window"
    sleep 1
    xdotool key ctrl+End
    sleep 0.5
    out=$("$probe" "$window" --presses "$presses" --keys "$keys" --warmup 4)
    record "$1" mousepad "$out"
    shot "mousepad-$1" >/dev/null
    kill "$pid" 2>/dev/null
    wait_for 10 bash -c "! kill -0 $pid" || kill -9 "$pid" 2>/dev/null
}

for c in short tall large; do
    varnel_case "$c"
    mousepad_case "$c"
done

echo "key to screen (ms), $presses presses each, $keys at the end of the note; load: $(uptime | sed 's/.*load/load/')"
printf '%s\n' "${results[@]}"
