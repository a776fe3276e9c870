#!/usr/bin/env bash
# A new user with the keyboard only (xdotool keys, the pointer never used): through the
# setup wizard of a first run, where each page starts at its answer so Space never skips
# the setup; then through every pane of the Settings window, which opens with Ctrl+, and
# closes with Escape; then the same window on a 1280x720 screen, where a taller pane keeps
# the window on the screen. Pictures of each page and pane, with the keyboard's place
# showing, go to E2E_SHOTS.
source "$(dirname "$0")/shell_lib.sh"

command -v import >/dev/null || skip "ImageMagick is not installed"

wizard_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name '^Set Up Varnel$' 2>/dev/null | head -n1; }
settings_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1; }

# key KEYS...: pressed where the keyboard is, as a user would.
key() { xdotool key --delay 60 "$@"; }

# page STEP CONTROL NAME: waits until the wizard is on that page with the keyboard on that
# control, then a picture of it.
page() {
    wait_state setupStep "$1"
    wait_state focusedControl "$2"
    sleep 0.3
    shot "keyboard-setup-$3" >/dev/null
}

log "the setup wizard"
start_tray left
start_app
wait_for 5 wizard_window || fail "no setup window on a first run"
wait_for 5 bash -c "[ \"\$(xdotool getactivewindow)\" = \"$(wizard_window)\" ]" || fail "the wizard does not have the keyboard"
# The answers start at the one in effect: Right.
page side setupOption.1 side
key Up
page side setupOption.0 side-left
key Return
# Space presses the focused control: here the answer already chosen, never Skip Setup.
page hover setupOption.0 hover
key space
page hover setupOption.0 hover-after-space
key Return
page zone setupOption.0 zone
key Down
page zone setupOption.1 zone-top
key Return
page login setupOption.0 login
key Down
page login setupOption.1 login-no
key Return
page done setupNext done
key space
wait_state setupStep ""
jq -e '.edge == "left" and .hotEdgeEnabled == true and .hotEdgeSpan == "top"' "$CONFIG" >/dev/null ||
    fail "config.json: $(cat "$CONFIG")"
[ ! -e "$XDG_CONFIG_HOME/autostart/varnel.desktop" ] || fail "an autostart entry nobody agreed to"
ls "$VARNEL_SUPPORT_DIR"/note-*.md >/dev/null || fail "no welcome note"

log "the Settings window"
# The panel that the setup's end brings may lose the keyboard to the closing window (a
# known race of the first show); it is asked for again.
post VarnelShow
wait_state panelKey true
key ctrl+comma
wait_state settingsOpen true
wait_state settingsPane General
wait_for 5 settings_window General || fail "no Settings window"
# The keyboard starts in the pane's form.
wait_state focusedControl hotKey
shot keyboard-settings-general >/dev/null
# Tab to the Hover checkbox and turn it off.
key Tab Tab
wait_state focusedControl hotEdgeEnabled
shot keyboard-settings-general-hover >/dev/null
key space
wait_for 5 jq -e '.hotEdgeEnabled == false' "$CONFIG" || fail "Space did not turn Hover off: $(cat "$CONFIG")"

# Shift+Tab back to the pane bar, whose one stop is the pane shown, and Right to the next.
key shift+Tab shift+Tab shift+Tab
wait_state focusedControl pane.General
shot keyboard-settings-pane-button >/dev/null
key Right
wait_state settingsPane Appearance
wait_state focusedControl pane.Appearance
# Into the form: the Width slider, one step wider.
key Tab
wait_state focusedControl panelSize
shot keyboard-settings-appearance >/dev/null
before=$(jq '.panelSize' "$CONFIG")
key Right
wait_for 5 jq -e ".panelSize == $before + 1" "$CONFIG" || fail "Right did not widen the panel: $(cat "$CONFIG")"
for control in opacity marginStart animationDuration floatAboveFullscreen fontName fontSize; do
    key Tab
    wait_state focusedControl "$control"
done

# Ctrl+Tab to the Notes pane: the list style by arrows and Space.
key ctrl+Tab
wait_state settingsPane Notes
wait_state focusedControl listStyle
shot keyboard-settings-notes >/dev/null
key Right
wait_for 5 jq -e '.listStyle == "railRight"' "$CONFIG" || fail "the list style did not change: $(cat "$CONFIG")"
for control in defaultNoteRows timestampFormat chooseFolder revealFolder; do
    key Tab
    wait_state focusedControl "$control"
done
shot keyboard-settings-notes-folder >/dev/null
key ctrl+Page_Down
wait_state settingsPane General
key ctrl+Page_Up
wait_state settingsPane Notes

# Escape closes it; Ctrl+W does too.
key Escape
wait_state settingsOpen false
post VarnelShowSettings
wait_state settingsOpen true
wait_for 5 settings_window Notes || fail "the Settings window did not come back"
key ctrl+w
wait_state settingsOpen false
stop_app

log "the Settings window on a 1280x720 screen"
start_display 1280x720
XVFB_SMALL=$BG_PID
export DISPLAY=$NEW_DISPLAY
wait_for 5 xdotool getdisplaygeometry || fail "the small screen did not start"
bg_start "$E2E_WORK/openbox-small.log" openbox
wait_for 5 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "no window manager"
start_app
post VarnelShowSettings Notes
wait_for 5 settings_window Notes || fail "no Settings window on the small screen"
sleep 0.5
shot keyboard-small-notes >/dev/null
# A taller pane grows the window downwards; it must stay on the screen.
for pane in General Appearance Notes; do
    key ctrl+Tab
    wait_state settingsPane "$pane"
    id=$(settings_window "$pane")
    sleep 0.4
    read -r _ y _ h <<<"$(_geometry_of "$id")"
    [ $((y + h)) -le 720 ] || fail "the $pane pane reaches $((y + h)), below the screen"
    [ "$y" -ge 0 ] || fail "the window is above the screen at $y"
    shot "keyboard-small-$(tr '[:upper:]' '[:lower:]' <<<"$pane")" >/dev/null
done
stop_app
kill "$XVFB_SMALL" 2>/dev/null || true
log "ok"
