#!/usr/bin/env bash
# The command palette from the keyboard: Ctrl+K opens it over the panel; part of a note's
# title and Return focus that note; a new text and the last row make a note holding it;
# Escape closes the palette and the panel stays; Ctrl+K closes it again. Automation toggles
# it as well. Screenshots of the palette with notes and commands, light and dark.
source "$(dirname "$0")/shell_lib.sh"

notes=$VARNEL_SUPPORT_DIR
mkdir -p "$notes"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$notes/config.json"
printf '# Shopping\n\n- [ ] milk\n- [x] bread\n' >"$notes/shopping.md"
printf '# Recipes\n\nPancakes: flour, eggs, milk.\n' >"$notes/recipes.md"
printf '# Work\n\nCall Anna at three.\n' >"$notes/work.md"
touch -d '-3 hours' "$notes/shopping.md"
touch -d '-2 hours' "$notes/recipes.md"
touch -d '-1 hours' "$notes/work.md"

# palette_window: the id of the application's visible window that is 320 wide.
palette_window() {
    local id
    for id in $(app_windows); do
        read -r _ _ w _ <<<"$(window_geometry "$id")"
        [ "$w" = 320 ] && echo "$id" && return 0
    done
    return 1
}

start_app
wait_state noteCount 3
show_with_keyboard
post VarnelClickNoteText work
wait_state currentTab "$(sheet_position work)"

# Ctrl+K opens the palette over the panel, centred on it, 64 below its top.
xdotool key ctrl+k
wait_state paletteOpen true
wait_for 5 palette_window || fail "no palette window on screen"
read -r px py pw _ <<<"$(panel_geometry)"
read -r wx wy ww _ <<<"$(window_geometry "$(palette_window)")"
[ "$ww" = 320 ] || fail "palette width $ww"
[ $((wx - (px + pw / 2 - 160))) -ge -1 ] && [ $((wx - (px + pw / 2 - 160))) -le 1 ] ||
    fail "palette at x $wx over a panel at $px wide $pw"
[ "$wy" = $((py + 64)) ] || fail "palette at y $wy under a panel at $py"
sleep 0.3
shot palette-light >/dev/null

# While it is open the panel's other keys do not reach the panel: Ctrl+N makes no note.
xdotool key ctrl+n
sleep 0.3
[ "$(state noteCount)" = 3 ] || fail "Ctrl+N made a note while the palette was open"
[ "$(state panelShown)" = true ] || fail "the panel hid while the palette was open"

# Part of a title, Return: that note is focused.
xdotool type --delay 30 "recip"
sleep 0.2
xdotool key Return
wait_state paletteOpen false
wait_state currentTab "$(sheet_position recipes)"
[ "$(state panelShown)" = true ] || fail "choosing a note hid the panel"
wait_state panelKey true

# A new text and the last row: a note holding it.
xdotool key ctrl+k
wait_state paletteOpen true
xdotool type --delay 30 "buy stamps"
sleep 0.2
xdotool key Up Return
wait_state paletteOpen false
wait_state noteCount 4
wait_for 5 grep -rlx "buy stamps" "$notes" --include='*.md' || fail "no note holds the typed text"
[ "$(state currentText)" = "buy stamps" ] || fail "the new note is not focused: '$(state currentText)'"

# Escape closes the palette; the panel stays. Ctrl+K closes it too.
xdotool key ctrl+k
wait_state paletteOpen true
xdotool key Escape
wait_state paletteOpen false
sleep 0.3
[ "$(state panelShown)" = true ] || fail "Escape in the palette hid the panel"
xdotool key ctrl+k
wait_state paletteOpen true
xdotool key ctrl+k
wait_state paletteOpen false
[ "$(state panelShown)" = true ] || fail "Ctrl+K closing the palette hid the panel"
xdotool key Escape
wait_state panelShown false

# Automation.
show_with_keyboard
post VarnelTogglePalette
wait_state paletteOpen true
post VarnelTogglePalette
wait_state paletteOpen false
stop_app

# Dark: the desktop prefers it through the settings portal.
prefer_dark
start_app
show_with_keyboard
xdotool key ctrl+k
wait_state paletteOpen true
xdotool type --delay 30 "no"
xdotool key Down
sleep 0.3
shot palette-dark >/dev/null
