#!/usr/bin/env bash
# The setup wizard of a first run, driven over the bus page by page with a picture of each,
# light and then dark: finished with Left, no hover and no autostart, those answers are in
# config.json and in the welcome note; skipped, the defaults stay and autostart is on.
# Set E2E_SHOTS to keep the pictures.
source "$(dirname "$0")/shell_lib.sh"

command -v import >/dev/null || skip "ImageMagick is not installed"

wizard_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Set Up Varnel$' 2>/dev/null | head -n1; }

# page STEP NAME: waits for the page, then a picture of the screen and one of the window.
page() {
    wait_state setupStep "$1"
    sleep 0.4
    local file x y w h
    file=$(shot "setup-$2")
    read -r x y w h <<<"$(window_geometry "$(wizard_window)")"
    convert "$file" -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage "${file%.png}-window.png"
}

setup() { post VarnelSetup "$1"; }

start_tray right
start_app
wait_state setupStep side
wait_for 5 wizard_window || fail "no setup window on a first run"
read -r _ _ w h <<<"$(window_geometry "$(wizard_window)")"
[ "$w" = 520 ] || fail "the setup window is $w wide"
[ "$(state panelShown)" = false ] || fail "the panel came before the wizard ended"

# Every page once, with the hover and zone diagrams, on the way to a finish.
setup choose:0
page side side-light
setup next
page hover hover-light
setup next
setup choose:3
page zone zone-ends-light
setup next
page login login-light
setup next
page done done-light
# Back to the hover page to say no: the zone page goes and the counter with it.
setup back
setup back
setup back
wait_state setupStep hover
setup choose:1
setup next
wait_state setupStep login
setup choose:1
setup next
page done done-nohover-light
setup next

wait_state setupStep ""
wait_state panelShown true
[ -z "$(wizard_window)" ] || fail "the setup window stayed open"
jq -e '.edge == "left" and .hotEdgeEnabled == false' "$CONFIG" >/dev/null || fail "config.json: $(cat "$CONFIG")"
[ ! -e "$XDG_CONFIG_HOME/autostart/varnel.desktop" ] || fail "an autostart entry was written"
wait_state launchAtLogin false
notes=("$VARNEL_SUPPORT_DIR"/note-*.md)
[ ${#notes[@]} -eq 1 ] || fail "expected one welcome note, found ${#notes[@]}"
head -n1 "${notes[0]}" | grep -qx '# Welcome to Varnel' || fail "not the welcome note"
! grep -q 'push the cursor' "${notes[0]}" || fail "the welcome note speaks of the hot edge"
shot "setup-finished-panel-left" >/dev/null
stop_app

# Dark, from an empty folder again: the pages, then Skip Setup.
rm -rf "$VARNEL_SUPPORT_DIR"
prefer_dark
start_app
page side side-dark
setup next
page hover hover-dark
setup next
setup choose:3
page zone zone-ends-dark
setup next
page login login-dark
setup next
page done done-dark
setup back
setup back
setup choose:0
setup skip

wait_state setupStep ""
wait_state panelShown true
jq -e '.edge == "right" and .hotEdgeEnabled == true and .hotEdgeSpan == "full"' "$CONFIG" >/dev/null ||
    fail "skipping changed config.json: $(cat "$CONFIG")"
[ -f "$XDG_CONFIG_HOME/autostart/varnel.desktop" ] || fail "no autostart entry after skipping"
wait_state launchAtLogin true
notes=("$VARNEL_SUPPORT_DIR"/note-*.md)
[ ${#notes[@]} -eq 1 ] || fail "expected one welcome note, found ${#notes[@]}"
grep -q 'push the cursor into the right edge' "${notes[0]}" || fail "the welcome note lacks the hot edge"
log "ok"
