#!/usr/bin/env bash
# What the shown panel costs at rest: CPU time and wake-ups of the real binary over windows
# of DURATION seconds (5 unless set): hidden; shown, right after opening and after the caret
# has rested; after typing, and at rest again; pinned at rest; and with the notes folder
# changing elsewhere (one note rewritten every second, as a sync tool would), pinned and
# hidden.
# Run it through the end-to-end harness:
#   tests/e2e/run.sh bench/shown_idle.sh build/bin/varnel
# CPU time is summed over the program's threads (schedstat); wake-ups are their voluntary
# context switches.
set -euo pipefail
source "$E2E_LIB"
source "$(dirname "$0")/idle_lib.sh"
duration=${DURATION:-5}
mkdir -p "$VARNEL_SUPPORT_DIR"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$VARNEL_SUPPORT_DIR/config.json"
printf '# hello\nworld\n' >"$VARNEL_SUPPORT_DIR/note-20240101-090000.md"
printf 'other\n' >"$VARNEL_SUPPORT_DIR/note-20240101-090001.md"
start_app

measure() { measure_idle "$APP_PID" "$1"; }
rest() { sleep 11; } # longer than the caret's rest

echo "window: ${duration} s"
measure "hidden"
post VarnelShow
sleep 1
measure "shown, caret blinking"
rest
measure "shown, at rest"
xdotool type hello
sleep 0.5
measure "after typing"
rest
measure "after typing, at rest"
post VarnelTogglePin
rest
measure "pinned, at rest"
# change_elsewhere: one note rewritten every second for the window, as a sync tool would.
change_elsewhere() {
    local i
    for i in $(seq $((duration + 1))); do
        printf 'elsewhere %s\n' "$i" >"$VARNEL_SUPPORT_DIR/.tmp-elsewhere"
        mv "$VARNEL_SUPPORT_DIR/.tmp-elsewhere" "$VARNEL_SUPPORT_DIR/note-20240101-090001.md"
        sleep 1
    done
}
change_elsewhere &
changer=$!
measure "pinned, a note changed every second"
wait "$changer"
post VarnelTogglePin
post VarnelHide
sleep 1
change_elsewhere &
changer=$!
measure "hidden, a note changed every second"
wait "$changer"
