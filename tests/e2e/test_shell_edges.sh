#!/usr/bin/env bash
# The panel hangs from the top margin at the docked edge of the screen: x is the
# screen's left edge, or its right edge minus the panel's width.
source "$(dirname "$0")/shell_lib.sh"

not_first_run
# edge  tray   x     y   width  config
cases=(
    'right left  1520  12  400  {"edge" : "right"}'
    'left  right 0     12  400  {"edge" : "left"}'
    'right left  1400  40  520  {"edge" : "right", "panelSize" : 520, "marginStart" : 40}'
    'left  right 0     0   300  {"edge" : "left", "panelSize" : 300, "marginStart" : 0}'
)
for row in "${cases[@]}"; do
    read -r edge tray x y width config <<<"$row"
    log "case: $row"
    start_tray "$tray"
    write_config "$config"
    start_app
    post VarnelShow
    wait_state panelShown true
    expect_panel_at "$x" "$y" "$width"
    read -r _ _ _ height <<<"$(panel_geometry)"
    [ "$height" -ge 200 ] && [ "$height" -le $((1080 - y - 12)) ] ||
        fail "$edge: height $height outside 200…$((1080 - y - 12))"
    [ "$config" = "{\"edge\" : \"$edge\"}" ] && shot "shell-panel-$edge" >/dev/null
    post VarnelHide
    wait_state panelShown false
    stop_app
    stop_tray
done
log "ok"
