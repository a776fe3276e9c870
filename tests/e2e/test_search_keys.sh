#!/usr/bin/env bash
# The panel from the keyboard: Ctrl+F opens the search, a typed query finds its matches
# after the pause, Ctrl+G and Ctrl+Shift+G step through them, Escape closes the search and
# a second Escape hides the panel; Ctrl+P shows the Markdown preview of the focused note
# and Ctrl+P again returns to the notes. The automation commands of the same actions, and
# screenshots of a search and the preview in the light and the dark appearance.
source "$(dirname "$0")/shell_lib.sh"

notes=$VARNEL_SUPPORT_DIR
mkdir -p "$notes"
printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$notes/config.json"
printf '# Shopping\n\n- [ ] milk\n- [x] bread\n- [ ] more **milk** and `oat milk`\n' >"$notes/shopping.md"
printf '# Recipes\n\nPancakes: flour, eggs, *milk*, a pinch of salt.\n\nServe warm &mdash; &copy; grandma\n' >"$notes/recipes.md"
printf '# Work\n\nNothing about dairy here.\nCall Anna at three.\n' >"$notes/work.md"
touch -d '-3 hours' "$notes/shopping.md"
touch -d '-2 hours' "$notes/recipes.md"
touch -d '-1 hours' "$notes/work.md"

start_app
wait_state noteCount 3
shopping=$(sheet_position shopping)
recipes=$(sheet_position recipes)
# The matches in sheet order: two in the shopping list, one in the recipes, whichever is first.
if [ "$shopping" -lt "$recipes" ]; then order=("$shopping" "$shopping" "$shopping" "$recipes"); else order=("$recipes" "$shopping" "$shopping" "$shopping"); fi
show_with_keyboard

xdotool key ctrl+f
wait_state searchOpen true
[ "$(state searchStatus)" = "" ] || fail "a status before typing: '$(state searchStatus)'"
xdotool type --delay 30 "milk"
wait_state searchStatus "1 of 4"
[ "$(state footerText)" = "4 matches in 2 notes" ] || fail "footer '$(state footerText)'"
[ "$(state currentTab)" = "${order[0]}" ] || fail "the first match is not current: tab $(state currentTab)"
shot search-light >/dev/null

xdotool key ctrl+g
wait_state searchStatus "2 of 4"
[ "$(state currentTab)" = "${order[1]}" ] || fail "the second match is in tab $(state currentTab)"
xdotool key ctrl+g ctrl+g
wait_state searchStatus "4 of 4"
[ "$(state currentTab)" = "${order[3]}" ] || fail "the last match is in tab $(state currentTab)"
xdotool key ctrl+g
wait_state searchStatus "1 of 4"
xdotool key ctrl+shift+g
wait_state searchStatus "4 of 4"

# A query of blanks shows nothing.
xdotool key ctrl+a BackSpace space space
wait_state searchStatus ""
[ "$(state footerText)" = "3 notes" ] || fail "footer '$(state footerText)' for blanks"
[ "$(state searchOpen)" = true ] || fail "the search closed while still being edited"

xdotool key Escape
wait_state searchOpen false
[ "$(state panelShown)" = true ] || fail "the first Escape hid the panel"
[ "$(state footerText)" = "3 notes" ] || fail "footer '$(state footerText)' after closing the search"
xdotool key Escape
wait_state panelShown false

# The preview shows the focused note and goes away with the second Ctrl+P.
show_with_keyboard
post VarnelClickNoteText recipes
wait_state currentTab "$recipes"
xdotool key ctrl+p
wait_state previewing true
shot preview-light >/dev/null
xdotool key ctrl+p
wait_state previewing false
# Hiding ends the preview too.
xdotool key ctrl+p
wait_state previewing true
post VarnelHide
wait_state panelShown false
wait_state previewing false

# The same actions by automation.
show_with_keyboard
post VarnelSearch milk
wait_state searchStatus "1 of 4"
post VarnelNextResult
wait_state searchStatus "2 of 4"
post VarnelSearch
wait_state searchStatus ""
post VarnelOpenSearch
wait_state searchOpen true
post VarnelTogglePreview
wait_state previewing true
post VarnelTogglePreview
wait_state previewing false
post VarnelFontLarger
wait_state fontSize 14
post VarnelFontSmaller
post VarnelFontSmaller
wait_state fontSize 12
post VarnelFontReset
wait_state fontSize 13
grep -q '"fontSize" : 13' "$notes/config.json" || fail "config.json: $(cat "$notes/config.json")"
post VarnelClickNoteText work
wait_state currentTab "$(sheet_position work)"
post VarnelTimestamp
wait_for 5 grep -qE '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}' "$notes/work.md" ||
    fail "no timestamp reached the note: $(cat "$notes/work.md")"
stop_app

# Dark: the desktop prefers it through the settings portal.
prefer_dark
start_app
show_with_keyboard
xdotool key ctrl+f
wait_state searchOpen true
xdotool type --delay 30 "milk"
wait_state searchStatus "1 of 4"
xdotool key ctrl+g
wait_state searchStatus "2 of 4"
shot search-dark >/dev/null
xdotool key Escape
wait_state searchOpen false
post VarnelClickNoteText recipes
wait_state currentTab "$recipes"
xdotool key ctrl+p
wait_state previewing true
shot preview-dark >/dev/null
