#!/usr/bin/env bash
# Dragging to the hot edge: a file dragged there by another program (a real XDND drag)
# opens the panel without taking the keyboard, and dropping it on a note inserts it; a drag
# released elsewhere closes the panel again; a window moved to the edge opens nothing.
source "$(dirname "$0")/shell_lib.sh"

DRAG_SOURCE=$(dirname "$VARNEL_BIN")/e2e_drag_source

# The drag source's window without the window manager's frame, by xwininfo (xdotool counts
# the frame in).
source_geometry() {
    xwininfo -id "$SOURCE" | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF}
        END {print x, y, w, h}'
}

pointer_x() { xdotool getmouselocation | sed 's/^x:\([0-9-]*\) .*/\1/'; }
pointer_y() { xdotool getmouselocation | sed 's/^x:[0-9-]* y:\([0-9-]*\) .*/\1/'; }

# glide_to X Y: moves the pointer there in 20 relative steps (XTest motion, as a hand
# would), so that a drag in progress follows it.
glide_to() {
    local dx=$(($1 - $(pointer_x))) dy=$(($2 - $(pointer_y))) i
    for i in $(seq 20); do
        xdotool mousemove_relative -- $((dx * i / 20 - dx * (i - 1) / 20)) $((dy * i / 20 - dy * (i - 1) / 20))
        sleep 0.02
    done
}

# start_drag: presses on the drag source and moves until it reports that the drag began.
start_drag() {
    : >"$E2E_WORK/drag.out"
    read -r x y w h <<<"$(source_geometry)"
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 0.2
    xdotool mousedown 1
    for _ in $(seq 5); do
        xdotool mousemove_relative 6 0
        sleep 0.05
    done
    wait_for 5 grep -qx dragging "$E2E_WORK/drag.out" || fail "the drag did not start"
}

not_first_run
start_tray left
write_config '{"edge" : "right", "hotEdgeDwell" : 0.3}'
start_app
file="$E2E_WORK/dropped file.txt"
echo "dropped" >"$file"
bg_start "$E2E_WORK/drag.out" "$DRAG_SOURCE" "$file"
wait_for 10 grep -qx ready "$E2E_WORK/drag.out" || fail "the drag source did not start"
SOURCE=$(xdotool search --sync --name 'Varnel drag source' | head -1)
xdotool windowmove "$SOURCE" 300 400
sleep 0.3

log "a file dragged to the edge opens the panel, which leaves the keyboard alone"
start_drag
glide_to 1919 500
wait_state panelShown true 5
[ "$(state panelKey)" = false ] || fail "the panel took the keyboard for a drag"
shot "hot-edge-drag-open" >/dev/null

log "dropped on the note, it is inserted and the panel stays"
glide_to 1700 150
sleep 0.3
xdotool mouseup 1
wait_for 5 grep -qx dropped "$E2E_WORK/drag.out" || fail "the drop was not taken: $(cat "$E2E_WORK/drag.out")"
text=$(state currentText)
case "$text" in
*"$file"*) ;;
*) fail "the note reads '$text', without the dropped file" ;;
esac
sleep 1
[ "$(state panelShown)" = true ] || fail "the panel closed after the drop on a note"
shot "hot-edge-drag-dropped" >/dev/null
post VarnelHide
wait_state panelShown false

log "a drag released elsewhere closes the panel again"
start_drag
glide_to 1919 500
wait_state panelShown true 5
glide_to 800 500
xdotool mouseup 1
wait_for 5 grep -qx cancelled "$E2E_WORK/drag.out" || fail "the drag was taken: $(cat "$E2E_WORK/drag.out")"
wait_state panelShown false
wait_state hotEdgeArmed true

log "a window moved to the edge opens nothing"
read -r x y w h <<<"$(source_geometry)"
# To the window manager's title bar the way a hand goes there: the plain movement shows that
# no drag is going on any more.
xdotool mousemove $((x + w / 2)) $((y + 40))
glide_to $((x + w / 2)) $((y - 8))
sleep 0.2
: >"$E2E_WORK/drag.out"
xdotool mousedown 1
glide_to 1919 $((y - 8))
sleep 1.5
[ "$(state panelShown)" = false ] || fail "moving a window to the edge opened the panel"
xdotool mouseup 1
read -r moved _ <<<"$(source_geometry)"
[ "$moved" -gt "$x" ] || fail "the window was not moved (x $x, then $moved)"
[ ! -s "$E2E_WORK/drag.out" ] || fail "moving the window started a drag: $(cat "$E2E_WORK/drag.out")"
stop_app
stop_tray
log "ok"
