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

press_times() { # $1 = animationDuration
  printf '{"animationDuration" : %s}' "$1" >"$support/config.json"
  "$VARNEL_BIN" >/dev/null 2>&1 &
  pid=$!
  while [ -z "$(varnel_windows)" ]; do sleep 0.01; done
  sleep 0.5
  local times=()
  for ((p = 0; p < presses; p++)); do
    start=$(now_ms)
    xdotool key ctrl+alt+e
    # The panel is the visible varnel window 400 wide whose left edge is at 1920 - 400.
    until xdotool search --onlyvisible --classname varnel 2>/dev/null |
      while read -r w; do xdotool getwindowgeometry "$w"; done | grep -q 'Position: 1520,'; do
      sleep 0.002
    done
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

echo "launch to tray item mapped (ms), $runs runs: ${launch_times[*]}; median $(printf '%s\n' "${launch_times[@]}" | median)"
echo "hot key to panel in place, animationDuration 0.16 (ms), median of $presses: $slide"
echo "hot key to panel in place, animationDuration 0 (ms), median of $presses: $instant"
