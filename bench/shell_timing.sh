#!/usr/bin/env bash
# Times the shell as a user sees it, on the real binary under Xvfb + openbox:
#  - launch to the tray item being mapped in the tray (the hot keys are registered
#    before the tray item is created, so this is also "hot key ready");
#  - the hot key press to the panel resting at its shown position, with the default
#    0.16 s slide and with animationDuration 0.
# Run it through the end-to-end harness:
#   tests/e2e/run.sh bench/shell_timing.sh build/bin/varnel
# Launch: polling the X server with xdotool, late by at most one poll (a few ms).
# Hot key: from just before `xdotool key` runs (its own start-up is included) to the
# moment e2e_wait_position, polling every millisecond, sees the panel in place.
set -euo pipefail
source "$(dirname "$0")/shell_bench_lib.sh"
runs=${RUNS:-5}
presses=${PRESSES:-8}
support=$VARNEL_SUPPORT_DIR
export XDG_CONFIG_HOME=$E2E_WORK/config
mkdir -p "$support"
: >"$support/note-20240101-090000.md" # not a first run: the panel stays hidden at launch

start_tray

now_ms() { echo $(($(now_ns) / 1000000)); }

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
  "$VARNEL_BIN" post VarnelShow
  local panel="" times
  until panel=$(panel_window) && [ -n "$panel" ]; do sleep 0.01; done
  "$VARNEL_BIN" post VarnelHide
  sleep 0.6
  times=$(hot_key_presses "$panel" "$presses")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$times"
}

# What xdotool itself costs from start to exit, to read the figures below against.
xdo=()
for ((p = 0; p < presses; p++)); do
  start=$(now_ns)
  xdotool key shift
  xdo+=($((($(now_ns) - start) / 1000000)))
done
echo "xdotool key alone (ms): ${xdo[*]}; median $(printf '%s\n' "${xdo[@]}" | median)"

slide=($(press_times 0.16))
instant=($(press_times 0))
kill "$tray" 2>/dev/null || true

echo "hot key to panel in place, animationDuration 0.16 (ms): ${slide[*]}; median $(printf '%s\n' "${slide[@]}" | median)"
echo "hot key to panel in place, animationDuration 0 (ms): ${instant[*]}; median $(printf '%s\n' "${instant[@]}" | median)"
