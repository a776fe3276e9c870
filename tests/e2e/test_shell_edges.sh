#!/usr/bin/env bash
# The panel hangs from the top margin at the docked edge of the screen: x is the
# screen's left edge, or its right edge minus the panel's width.
set -euo pipefail
source "$(dirname "$0")/shell_lib.sh"

not_first_run
# edge  tray   config                                                   x     y   width
cases=(
  "right  left   {\"edge\" : \"right\"}                                   1520  12  400"
  "left   right  {\"edge\" : \"left\"}                                    0     12  400"
  "right  left   {\"edge\" : \"right\", \"panelSize\" : 520, \"marginStart\" : 40}  1400  40  520"
  "left   right  {\"edge\" : \"left\", \"panelSize\" : 300, \"marginStart\" : 0}    0     0   300"
)
for row in "${cases[@]}"; do
  read -r edge tray rest <<<"$row"
  config=${rest%\}*}\}
  read -r x y width <<<"${rest##*\}}"
  start_tray "$tray"
  write_config "$config"
  launch_varnel
  post VarnelShow
  echo "case: $edge $config" >&2
  expect_state panelShown true
  expect_panel_at "$x" "$y" "$width"
  read -r _ _ _ h <<<"$(panel_geometry)"
  [ "$h" -ge 200 ] && [ "$h" -le $((1080 - y - 12)) ] || fail "$edge: height $h outside 200…$((1080 - y - 12))"
  if [ -n "${SHOTS:-}" ] && [ "$config" = "{\"edge\" : \"$edge\"}" ]; then
    sleep 0.3
    import -window root "$SHOTS/shell-panel-$edge.png"
  fi
  post VarnelHide
  expect_state panelShown false
  stop_varnel
  kill "$TRAY_PID"
  wait "$TRAY_PID" 2>/dev/null || true
done
echo PASS
