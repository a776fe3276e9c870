#!/usr/bin/env bash
# Global hot keys reach a root-window grab whatever the lock keys, and a key another
# client holds is refused.
source "$E2E_LIB"

ctrl_opt=0x1800
e=14

first=$E2E_WORK/first.out
bg_start "$first" "$PROBE" hotkey $e $ctrl_opt
holder=$BG_PID
wait_for 10 grep -qx registered "$first" || fail "ctrl+alt+e was not grabbed: $(cat "$first")"

presses() { count_lines "$first" pressed; }
expect_presses() {
    wait_for 5 test "$(presses)" -eq "$1" || fail "$2: expected $1 presses, saw $(presses)"
}

xdotool key ctrl+alt+e
expect_presses 1 "plain press"

xdotool key Num_Lock
xdotool key ctrl+alt+e
xdotool key Num_Lock
expect_presses 2 "with NumLock on"

xdotool key Caps_Lock
xdotool key ctrl+alt+e
xdotool key Caps_Lock
expect_presses 3 "with CapsLock on"

# Other combinations are not taken: Shift added, or a modifier missing.
xdotool key ctrl+alt+shift+e ctrl+e alt+e
sleep 0.5
[ "$(presses)" -eq 3 ] || fail "a combination that was not registered reached the grab"

# Holding the key down repeats it; one toggle per press.
xdotool keydown ctrl+alt+e
sleep 1
xdotool keyup ctrl+alt+e
expect_presses 4 "held key"
sleep 0.3
[ "$(presses)" -eq 4 ] || fail "auto-repeat ran the action again: $(presses) presses"

second=$E2E_WORK/second.out
bg_start "$second" "$PROBE" hotkey $e $ctrl_opt
wait_for 10 grep -qx refused "$second" || fail "a key held by another client was not refused: $(cat "$second")"

# The refused client keeps nothing: once the holder is gone a third client gets the key.
kill "$holder"
wait_for 5 bash -c "! kill -0 $holder" || fail "the first probe did not stop"
third=$E2E_WORK/third.out
bg_start "$third" "$PROBE" hotkey $e $ctrl_opt
wait_for 10 grep -qx registered "$third" || fail "the key stayed taken after its holder left: $(cat "$third")"
xdotool key ctrl+alt+e
wait_for 5 grep -qx pressed "$third" || fail "the third client got no press"
[ "$(count_lines "$second" pressed)" -eq 0 ] || fail "the refused client received a press"

# Super is Mod4: cmd+shift+space from the grammar.
super=$E2E_WORK/super.out
bg_start "$super" "$PROBE" hotkey 49 0x300
wait_for 10 grep -qx registered "$super" || fail "super+shift+space was not grabbed"
xdotool key super+shift+space
wait_for 5 grep -qx pressed "$super" || fail "super+shift+space did not arrive"

# A new keyboard layout moves keys: the grab follows the key's name (y and z swap places
# on the German layout).
layout=$E2E_WORK/layout.out
bg_start "$layout" "$PROBE" hotkey 16 $ctrl_opt
wait_for 10 grep -qx registered "$layout" || fail "ctrl+alt+y was not grabbed"
setxkbmap de
sleep 0.5
xdotool key ctrl+alt+y
wait_for 5 grep -qx pressed "$layout" || fail "ctrl+alt+y did not arrive after the layout change"
xdotool key ctrl+alt+z
sleep 0.3
[ "$(count_lines "$layout" pressed)" -eq 1 ] || fail "the key that now types z still reaches the grab"
setxkbmap us
log "ok"
