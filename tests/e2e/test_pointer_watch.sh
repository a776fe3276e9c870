#!/usr/bin/env bash
# Global pointer watching: raw motion, left drags and releases arrive from any client;
# drags started by other clients are counted.
source "$E2E_LIB"

out=$E2E_WORK/pointer.out
bg_start "$out" "$PROBE" pointer
wait_for 10 grep -qx watching "$out" || fail "pointer watching unavailable: $(cat "$out")"

xdotool mousemove 500 500
xdotool mousemove_relative 10 0
wait_for 5 grep -qx moved "$out" || fail "relative motion did not arrive"

xdotool mousedown 1
xdotool mousemove_relative 5 5
wait_for 5 grep -qx moved-dragging "$out" || fail "a left drag was not reported as dragging"
xdotool mouseup 1
wait_for 5 grep -qx released "$out" || fail "the left button release did not arrive"

# Another client takes XdndSelection as a drag source does.
"$PROBE" claim-drag >/dev/null
wait_for 5 grep -qx "drags 1" "$out" || fail "a drag of another client was not counted: $(tail -3 "$out")"
log "ok"
