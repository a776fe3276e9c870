#!/usr/bin/env bash
# Dragging a card by its handle with the real pointer: held near the bottom of the sheet the
# sheet scrolls and the card goes along; a turn of the wheel during the drag puts the card
# where the pointer is in the sheet; Escape during a drag hides the panel and the card goes
# back to its place, and pointer-exit hiding still works afterwards.
source "$(dirname "$0")/shell_lib.sh"

notes=$VARNEL_SUPPORT_DIR
mkdir -p "$notes"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$CONFIG"
for i in $(seq -w 1 30); do printf 'note %s\n' "$i" >"$notes/n$i.md"; done

# index_of ID: the card's position on the sheet.
index_of() { state noteIDs | tr ',' '\n' | grep -nx -- "$1" | cut -d: -f1 | awk '{print $1 - 1}'; }
scrolled() { local s; read -r _ _ _ _ s <<<"$(sheet_geometry)"; echo "$s"; }

# take_handle INDEX: hovers the card (its handle shows on hover) and presses on its handle.
# Sets HX HY, where the pointer holds the card.
take_handle() {
    local vx vy top
    read -r vx vy _ _ _ <<<"$(sheet_geometry)"
    top=$(card_top "$1")
    xdotool mousemove $((vx + 150)) $((vy + top + 60))
    sleep 0.3
    HX=$((vx + 28)) HY=$((vy + top + 44))
    xdotool mousemove "$HX" "$HY"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
}

show_panel() {
    post VarnelShow
    wait_state panelShown true
    wait_state panelKey true
    sleep 0.3
}

start_app
show_panel
heights=$(state cardHeights | tr ',' '\n' | sort -u)
[ "$(wc -l <<<"$heights")" -eq 1 ] || fail "cards of different heights: $(state cardHeights)"
h=$heights
read -r vx vy vw vh _ <<<"$(sheet_geometry)"
log "sheet at $vx,$vy ${vw}x$vh, cards $h high"

log "held near the bottom edge, the sheet scrolls and carries the card"
first=$(state noteIDs | cut -d, -f1)
take_handle 0
for y in $(seq "$HY" 60 $((vy + vh - 8))) $((vy + vh - 8)); do
    xdotool mousemove "$HX" "$y"
    sleep 0.03
done
# Without scrolling the card could pass about three cards; resting there, it goes on.
_carried() { [ "$(index_of "$first")" -ge 8 ]; }
carried=true
wait_for 15 _carried || carried=false
during=$(scrolled)
shot "drag-autoscroll" >/dev/null
xdotool mouseup 1
at=$(index_of "$first")
log "scrolled $during, the card went to $at"
[ "$during" -gt 0 ] || fail "the sheet did not scroll while the drag rested at its bottom edge"
$carried || fail "the card moved to $at only"
wait_for 5 grep -q "\"$first\"" "$notes/notes.json" || fail "no notes.json"

log "a turn of the wheel during the drag drops the card under the pointer"
stop_app
start_app
show_panel
first=$(state noteIDs | cut -d, -f1)
take_handle 0
xdotool mousemove "$HX" $((HY + 10))
sleep 0.2
xdotool click --repeat 10 --delay 80 5
sleep 0.5
s=$(scrolled)
xdotool mouseup 1
[ "$s" -gt 0 ] || fail "the wheel did not scroll the sheet during the drag"
# The card's middle goes where the pointer took it in the sheet: it passes every card whose
# middle is above that.
expected=$(awk -v h="$h" -v s="$s" 'BEGIN {target = h / 2 + 10 + s; n = 0; while ((n + 1) * h + h / 2 < target) n++; print n}')
at=$(index_of "$first")
log "scrolled $s during the drag: the card went to $at, expected $expected"
[ "$at" = "$expected" ] || fail "dropped at $at after the wheel scrolled $s, expected $expected"

log "Escape during a drag: the panel hides, the card goes back, pointer-exit hiding still works"
stop_app
printf '{"animationDuration" : 0, "hideOnPointerExit" : true}' >"$CONFIG"
start_app
show_panel
before=$(state noteIDs)
stored=$(cat "$notes/notes.json")
take_handle 0
xdotool mousemove "$HX" $((HY + h * 3 / 2))
sleep 0.3
[ "$(state noteIDs)" != "$before" ] || fail "the drag did not move the card"
xdotool key Escape
wait_state panelShown false
xdotool mouseup 1
sleep 0.3
[ "$(state noteIDs)" = "$before" ] || fail "after Escape the sheet reads $(state noteIDs)"
[ "$(cat "$notes/notes.json")" = "$stored" ] || fail "the cancelled drag was written"
show_panel
xdotool mousemove $((vx + 150)) $((vy + 100))
sleep 0.5
shot "drag-after-escape" >/dev/null
xdotool mousemove 200 500
wait_state panelShown false 3
stop_app
log "ok"
