# Helpers for the shell's end-to-end tests: the tray, starting Varnel, the state
# report and the panel's place on screen. Sourced by tests/e2e/test_shell_*.sh, which
# run inside run.sh (private session bus, Xvfb 1920x1080, openbox).

# Autostart entries go to a private folder, never the user's.
export XDG_CONFIG_HOME=$E2E_WORK/config
mkdir -p "$VARNEL_SUPPORT_DIR" "$XDG_CONFIG_HOME"
HELPERS=$(dirname "$VARNEL_BIN")
REPORT=$VARNEL_SUPPORT_DIR/test-state.txt

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# until_true SECONDS COMMAND...: retries the command every 50 ms.
until_true() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# start_tray EDGE: an XEmbed tray for the tray item, on the edge the panel does not use.
# It reserves no space, so the panel's rules see the whole screen.
start_tray() {
  trayer --edge "$1" --align top --widthtype request --height 24 --SetDockType true \
    --SetPartialStrut false >/dev/null 2>&1 &
  TRAY_PID=$!
  until_true 5 xdotool search --classname trayer >/dev/null || fail "trayer did not start"
}

# A folder that already holds a note: no first run, the panel stays hidden at launch.
not_first_run() { printf '# Earlier\n' >"$VARNEL_SUPPORT_DIR/note-20240101-090000.md"; }

write_config() { printf '%s' "$1" >"$VARNEL_SUPPORT_DIR/config.json"; }

post() { "$VARNEL_BIN" post "$@"; }

# state KEY: asks for a fresh state report and prints the value of KEY.
state() {
  rm -f "$REPORT"
  post VarnelReportState
  until_true 5 test -f "$REPORT" || fail "no state report"
  sed -n "s/^$1=//p" "$REPORT"
}

# expect_state KEY VALUE: waits up to 3 s for the report to show the value.
expect_state() {
  local deadline=$((SECONDS + 3)) value
  while :; do
    value=$(state "$1")
    [ "$value" = "$2" ] && return 0
    [ $SECONDS -lt $deadline ] || fail "$1 is '$value', expected '$2'"
    sleep 0.1
  done
}

# launch_varnel: starts the binary and waits until it answers on the bus.
launch_varnel() {
  rm -f "$REPORT" # a report of an earlier run would answer for this one
  "$VARNEL_BIN" >"$E2E_WORK/varnel.log" 2>&1 &
  VARNEL_PID=$!
  until_true 10 bash -c "'$VARNEL_BIN' post VarnelReportState; test -f '$REPORT'" ||
    fail "Varnel did not start: $(cat "$E2E_WORK/varnel.log")"
}

stop_varnel() {
  [ -n "${VARNEL_PID:-}" ] || return 0
  kill "$VARNEL_PID" 2>/dev/null || true
  wait "$VARNEL_PID" 2>/dev/null || true
  VARNEL_PID=
}

cleanup() {
  stop_varnel
  [ -n "${TRAY_PID:-}" ] && kill "$TRAY_PID" 2>/dev/null || true
}
trap cleanup EXIT

# panel_geometry: "X Y W H" of Varnel's visible window that is wider than a tray icon.
panel_geometry() {
  local w
  for w in $(xdotool search --onlyvisible --classname varnel 2>/dev/null); do
    xwininfo -id "$w" | awk '
      /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /Width:/ {w=$NF} /Height:/ {h=$NF}
      END {if (w > 64) print x, y, w, h}'
  done | head -n1
}

# expect_panel_at X Y W: waits up to 3 s for the panel to rest there.
expect_panel_at() {
  local deadline=$((SECONDS + 3)) geometry
  while :; do
    geometry=$(panel_geometry)
    read -r x y w h <<<"$geometry"
    [ "${x:-}" = "$1" ] && [ "${y:-}" = "$2" ] && [ "${w:-}" = "$3" ] && return 0
    [ $SECONDS -lt $deadline ] || fail "panel at '$geometry', expected x=$1 y=$2 width=$3"
    sleep 0.1
  done
}

# tray_icon_geometry: "X Y W H" of Varnel's small window embedded in the tray.
tray_icon_geometry() {
  local w
  for w in $(xdotool search --onlyvisible --classname varnel 2>/dev/null); do
    xwininfo -id "$w" | awk '
      /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /Width:/ {w=$NF} /Height:/ {h=$NF}
      END {if (w <= 64 && h <= 64) print x, y, w, h}'
  done | head -n1
}

# menu_geometry: "X Y W H" of an open popup menu of Varnel (an override-redirect window
# taller than a tray icon), or nothing.
menu_geometry() {
  xwininfo -root -children | awk '/"Varnel"/ {print $1}' | while read -r w; do
    xwininfo -id "$w" | awk '
      /Map State: IsViewable/ {v=1} /Override Redirect State: yes/ {o=1}
      /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /Width:/ {w=$NF} /Height:/ {h=$NF}
      END {if (v && o && h > 64) print x, y, w, h}'
  done | head -n1
}
