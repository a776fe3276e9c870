#!/usr/bin/env bash
# Times the shell as a user sees it, on the real binary under Xvfb + openbox:
#  - launch to the tray item being mapped in the tray (the hot keys are registered
#    before the tray item is created, so this is also "hot key ready");
#  - the hot key press to the panel resting at its shown position, with the default
#    0.16 s slide and with animationDuration 0.
# Run it through the end-to-end harness:
#   tests/e2e/run.sh bench/shell_timing.sh build/bin/varnel
# Times come from polling the X server (xdotool) every few milliseconds, so each figure
# is late by at most one poll (about 3 ms on these machines).
set -euo pipefail
runs=${RUNS:-5}
presses=${PRESSES:-8}
support=$VARNEL_SUPPORT_DIR
export XDG_CONFIG_HOME=$E2E_WORK/config
mkdir -p "$support"
: >"$support/note-20240101-090000.md" # not a first run: the panel stays hidden at launch

trayer --edge left --align top --widthtype request --height 24 --SetDockType true --SetPartialStrut false \
  >/dev/null 2>&1 &
tray=$!
sleep 1

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

panel_window() {
  local w
  for w in $(xdotool search --onlyvisible --classname varnel 2>/dev/null); do
    xwininfo -id "$w" | grep -q 'Width: 400$' && echo "$w" && return
  done
}
varnel_windows() { xdotool search --onlyvisible --classname varnel 2>/dev/null || true; }

launch_times=()
for ((i = 0; i < runs; i++)); do
  start=$(now_ms)
  "$VARNEL_BIN" >/dev/null 2>&1 &
  pid=$!
  while [ -z "$(varnel_windows)" ]; do sleep 0.002; done
  launch_times+=($(($(now_ms) - start)))
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

echo "launch to tray item mapped (ms), $runs runs: ${launch_times[*]}; median $(printf '%s\n' "${launch_times[@]}" | median)"
[ -n "${LAUNCH_ONLY:-}" ] && exit 0

press_times() { # $1 = animationDuration
  printf '{"animationDuration" : %s}' "$1" >"$support/config.json"
  "$VARNEL_BIN" >/dev/null 2>&1 &
  pid=$!
  while [ -z "$(varnel_windows)" ]; do sleep 0.01; done
  sleep 0.5
  local times=() panel=
  for ((p = 0; p < presses; p++)); do
    start=$(now_ms)
    xdotool key ctrl+alt+e
    # The panel rests with its left edge at 1920 - 400.
    if [ -z "${panel:-}" ]; then
      until panel=$(panel_window) && [ -n "$panel" ]; do sleep 0.002; done
    fi
    until xwininfo -id "$panel" | grep -q 'Absolute upper-left X:  1520$'; do sleep 0.001; done
    times+=($(($(now_ms) - start)))
    xdotool key ctrl+alt+e # hide again
    sleep 0.6
  done
  kill "$pid"; wait "$pid" 2>/dev/null || true
  printf '%s\n' "${times[@]}" | median
}

slide=$(press_times 0.16)
instant=$(press_times 0)
kill "$tray" 2>/dev/null || true

echo "hot key to panel in place, animationDuration 0.16 (ms), median of $presses: $slide"
echo "hot key to panel in place, animationDuration 0 (ms), median of $presses: $instant"
