#!/usr/bin/env bash
# With hideOnPointerExit a menu of the panel holds it open: a card's "…" menu can be used with
# the mouse, Delete… included. A menu closed while the pointer is outside the panel lets the
# panel go as if the pointer had just left it.
source "$(dirname "$0")/shell_lib.sh"

notes=$VARNEL_SUPPORT_DIR
mkdir -p "$notes"
printf '{"animationDuration" : 0, "hideOnPointerExit" : true}' >"$CONFIG"
printf 'first note\n' >"$notes/a.md"
printf 'second note\n' >"$notes/b.md"

# menu_geometry: "X Y W H" of the open popup menu.
menu_geometry() {
    local id
    for id in $(xwininfo -root -children | awk '/"Varnel"/ {print $1}'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable' &&
            xwininfo -id "$id" | grep -q 'Override Redirect State: yes'; then
            _geometry_of "$id"
            return 0
        fi
    done
    return 1
}

# open_card_menu INDEX: hovers the card and clicks its "…" button.
open_card_menu() {
    local vx vy vw top
    read -r vx vy vw _ _ <<<"$(sheet_geometry)"
    top=$(card_top "$1")
    xdotool mousemove $((vx + 150)) $((vy + top + 60))
    sleep 0.3
    # The actions stand at the card's top right: hide, then the menu button, 20 from the edge.
    xdotool mousemove $((vx + vw - 32)) $((vy + top + 22))
    sleep 0.3
    xdotool click 1
    wait_for 3 menu_geometry || fail "the note menu did not open"
}

start_app
post VarnelShow
wait_state panelShown true
first=$(state noteIDs | cut -d, -f1)

log "the card's menu holds the panel; Delete… is in reach"
open_card_menu 0
sleep 1
shot "card-menu-open" >/dev/null
[ "$(state panelShown)" = "true" ] || fail "the panel hid while its card menu was open"
read -r mx my mw mh <<<"$(menu_geometry)"
xdotool mousemove $((mx + mw / 2)) $((my + mh - 14))
sleep 0.3
xdotool click 1
wait_state confirming "$first"
[ "$(state panelShown)" = "true" ] || fail "the panel hid after Delete…"
post VarnelCancelConfirm "$first"
wait_state confirming ""
sleep 1
[ "$(state panelShown)" = "true" ] || fail "the panel hid with the pointer over it"

log "a menu closed with the pointer outside lets the panel go"
open_card_menu 0
xdotool mousemove 200 500
sleep 1
[ "$(state panelShown)" = "true" ] || fail "the panel hid while its menu was open"
xdotool key Escape
wait_state panelShown false 3
stop_app
log "ok"
