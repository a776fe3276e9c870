# Helpers of the shell's end-to-end tests on top of lib.sh: the tray, the folder and
# config.json a test starts from, the tray item and its menu on screen.
source "$E2E_LIB"

# start_tray EDGE: an XEmbed tray for the tray item, on the edge the panel does not use.
# It reserves no space, so the panel's rules see the whole screen. Its pid: $TRAY_PID.
start_tray() {
    bg_start "$E2E_WORK/trayer.log" trayer --edge "$1" --align top --widthtype request --height 24 \
        --SetDockType true --SetPartialStrut false
    TRAY_PID=$BG_PID
    wait_for 5 xdotool search --classname trayer || fail "trayer did not start"
}

stop_tray() {
    kill "$TRAY_PID" 2>/dev/null || true
    wait_for 5 bash -c "! kill -0 $TRAY_PID" || true
}

# A folder that already holds a note: no first run, the panel stays hidden at launch.
not_first_run() {
    mkdir -p "$VARNEL_SUPPORT_DIR"
    printf '# Earlier\n' >"$VARNEL_SUPPORT_DIR/note-20240101-090000.md"
}

CONFIG=$VARNEL_SUPPORT_DIR/config.json
write_config() {
    mkdir -p "$VARNEL_SUPPORT_DIR"
    printf '%s' "$1" >"$CONFIG"
}

# _geometry_of ID: "X Y W H" in root coordinates, by xwininfo (which also sees
# override-redirect windows such as menus).
_geometry_of() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF}
        END {print x, y, w, h}'
}

# tray_icon_geometry: "X Y W H" of the application's window embedded in the tray: a small
# window of the application whose parent is not the root window. A tooltip or a menu is
# small too, but stays on the root window; so does the item until the tray took it. The
# panel, while it is on screen, has the window manager's frame for its parent, but it is
# tall.
tray_icon_geometry() {
    local id x y w h
    for id in $(app_windows); do
        xwininfo -tree -id "$id" | grep -q '^ *Parent window id: .*(the root window)' && continue
        read -r x y w h <<<"$(_geometry_of "$id")"
        [ "$w" -le 64 ] && [ "$h" -le 64 ] || continue
        echo "$x $y $w $h"
        return 0
    done
    return 1
}

# click_tray_icon BUTTON: clicks the middle of the tray item.
click_tray_icon() {
    local x y w h
    wait_for 5 tray_icon_geometry || fail "no tray item"
    read -r x y w h <<<"$(tray_icon_geometry)"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click "$1"
}

# menu_open: true while a popup menu of the application (a viewable override-redirect
# window "Varnel" taller than a tray icon) is on screen.
menu_open() {
    local id
    for id in $(xwininfo -root -children | awk '/"Varnel"/ {print $1}'); do
        xwininfo -id "$id" | awk '
            /Map State: IsViewable/ {v=1} /Override Redirect State: yes/ {o=1} /Height:/ {h=$NF}
            END {exit !(v && o && h > 64)}' && return 0
    done
    return 1
}

# expect_panel_at X Y W: waits up to 5 s for the panel to rest there.
expect_panel_at() {
    _panel_at() {
        local x y w h
        read -r x y w h <<<"$(panel_geometry)" && [ "$x" = "$1" ] && [ "$y" = "$2" ] && [ "$w" = "$3" ]
    }
    wait_for 5 _panel_at "$@" || fail "panel at '$(panel_geometry)', expected x=$1 y=$2 width=$3"
}

# sheet_geometry: "X Y W H SCROLLED": the visible part of the notes sheet in root coordinates
# and how far the sheet is scrolled, from the layout report and the panel's place.
sheet_geometry() {
    local px py pw ph inset=0 layout
    read -r px py pw ph <<<"$(panel_geometry)" || return 1
    [ "$(state edge)" = "right" ] && inset=16
    layout=$(state layoutDebug)
    sed -E 's/.*scroll\[([-0-9]+),([-0-9]+) [0-9]+x[0-9]+\] clip\[[-0-9]+,[-0-9]+ ([0-9]+)x([0-9]+)\] doc\[[-0-9]+,([-0-9]+) .*/\1 \2 \3 \4 \5/' \
        <<<"$layout" | awk -v px="$px" -v py="$py" -v inset="$inset" \
        '{print px + inset + $1, py + $2, $3, $4, -$5}'
}

# card_top INDEX: how far below the top of the sheet's visible part the card's top is (negative
# when it is scrolled above it).
card_top() {
    local scrolled
    read -r _ _ _ _ scrolled <<<"$(sheet_geometry)"
    state cardHeights | tr ',' '\n' | awk -v n="$1" -v s="$scrolled" 'NR <= n {top += $1} END {print top - s}'
}

# rest_far X Y: puts the pointer at X,Y and moves it a little there, so the watcher goes
# back to polling and then waits, the pointer at rest, for the next movement.
rest_far() {
    xdotool mousemove "$1" "$2"
    xdotool mousemove_relative 1 0
    xdotool mousemove_relative -- -1 0
    sleep 0.5
}

# stays_hidden SECONDS WHY: the panel does not open within that time.
stays_hidden() {
    sleep "$1"
    [ "$(state panelShown)" = false ] || fail "the panel opened: $2"
}

# sheet_position ID: where the note is on the sheet, from 0.
sheet_position() { state noteIDs | tr ',' '\n' | grep -nx "$1" | cut -d: -f1 | awk '{print $1 - 1}'; }

# show_with_keyboard: shows the panel by automation and waits until it has the keyboard.
# Shown again less than about a second after it hid, the panel does not always get the
# keyboard from openbox, so a hide settles first.
show_with_keyboard() {
    sleep 1
    post VarnelShow
    wait_state panelShown true
    wait_state panelKey true
    sleep 0.3
}

# prefer_dark: a fake settings portal on the test bus that says the desktop prefers dark,
# for the program started next.
prefer_dark() {
    local portal=$E2E_WORK/portal.out
    bg_start "$portal" "$PROBE" portal org.freedesktop.appearance color-scheme u 1
    wait_for 10 grep -qx serving "$portal" || fail "the fake portal did not start: $(cat "$portal.err" 2>/dev/null)"
}

# The Settings window, named after its pane, and the panel beside it.
# settings_window NAME: the id of the Settings window showing that pane.
settings_window() { xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1; }
# panel_window_beside_settings: as lib.sh's panel_window, leaving out the Settings window,
# which may be taller than the panel.
panel_window_beside_settings() {
    local id best= best_h=-1 HEIGHT
    for id in $(app_windows); do
        case "$(xdotool getwindowname "$id")" in General | Appearance | Notes) continue ;; esac
        eval "$(xdotool getwindowgeometry --shell "$id" | grep '^HEIGHT=')"
        if [ "$HEIGHT" -gt "$best_h" ]; then best=$id best_h=$HEIGHT; fi
    done
    [ -n "$best" ] && echo "$best"
}

# accent_in PICTURE GEOMETRY: "X Y" of each accent pixel of that part of the picture.
accent_in() {
    convert "$1" -crop "$2" +repage txt:- | awk 'NR > 1 {
        split($1, xy, /[,:]/); s = $2; gsub(/[()]/, "", s); split(s, c, ",")
        if (c[3] > c[1] + 60 && c[3] > 150) print xy[1], xy[2] }'
}

# width_slider_handle PICTURE WX WY: "X Y" of the Width slider's handle on the screenshot
# PICTURE of the Appearance pane, whose window's top left is WX,WY. The slider's groove is
# filled in the accent colour up to the handle; the Width slider is the pane's first row:
# the first accent pixels below the top of the window in the slider's column, 165 points
# in (the form's margin, label column and spacing, and a little more). The keyboard must
# not be on the slider, whose focus outlines its whole groove in the accent colour.
width_slider_handle() {
    local picture=$1 wx=$2 wy=$3 gy last
    gy=$(accent_in "$picture" "1x300+$((wx + 165))+$wy" | head -n1 | cut -d' ' -f2)
    [ -n "$gy" ] || fail "no slider groove found in the Appearance pane"
    gy=$((wy + gy))
    last=$(accent_in "$picture" "240x1+$((wx + 150))+$gy" | tail -n1 | cut -d' ' -f1)
    [ -n "$last" ] || fail "no accent fill in the slider's row"
    echo "$((wx + 150 + last + 6)) $gy"
}
