# Shared by the benchmark scripts that time the real binary under the end-to-end harness
# (sourced; run.sh exports VARNEL_BIN and E2E_WORK).
HELPERS=$(dirname "$VARNEL_BIN")

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
now_ns() { date +%s%N; }
varnel_windows() { xdotool search --onlyvisible --classname varnel 2>/dev/null || true; }

# The panel's window (400 wide by default) among the application's visible windows.
panel_window() {
  local w
  for w in $(varnel_windows); do
    xwininfo -id "$w" | grep -q 'Width: 400$' && echo "$w" && return
  done
}

# An XEmbed tray on the edge the panel does not use; the tray item is then the first
# window the application maps. Its pid is in $tray.
start_tray() {
  trayer --edge left --align top --widthtype request --height 24 --SetDockType true --SetPartialStrut false \
    >/dev/null 2>&1 &
  tray=$!
  sleep 1
}

# hot_key_presses PANEL_WINDOW COUNT: milliseconds from each press of the hot key to the
# panel resting at its shown position (x = 1920 - 400), hiding it again after each.
hot_key_presses() {
  local panel=$1 count=$2 p watcher start times=()
  for ((p = 0; p < count; p++)); do
    "$HELPERS/e2e_wait_position" "$panel" 1520 5000 >"$E2E_WORK/at" &
    watcher=$!
    sleep 0.2
    start=$(now_ns)
    xdotool key ctrl+alt+e
    wait "$watcher"
    times+=($((($(cat "$E2E_WORK/at") - start) / 1000000)))
    xdotool key ctrl+alt+e # hide again
    sleep 0.6
    # A slow hide must not overlap the next press (which would then time nothing).
    until ! xwininfo -id "$panel" 2>/dev/null | grep -q 'Map State: IsViewable'; do sleep 0.05; done
  done
  echo "${times[*]}"
}
