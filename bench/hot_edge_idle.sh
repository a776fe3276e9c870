#!/usr/bin/env bash
# What the hot edge costs the hidden program: CPU time and wake-ups of the real binary over
# a window of DURATION seconds (60 unless set) with the pointer
#   (a) at rest far from the edge,
#   (b) moving continuously far from the edge,
#   (c) moving continuously within 150 points of the edge (never into the strip),
# and, for reference, (d) moving far with the hot edge turned off.
# Run it through the end-to-end harness (Xvfb 1920x1080 + openbox, panel docked right):
#   tests/e2e/run.sh bench/hot_edge_idle.sh build/bin/varnel
# CPU time is the sum over the program's threads of the time they ran (schedstat, in
# nanoseconds); wake-ups are their voluntary context switches (each is one sleep ended by
# a wake-up). The pointer moves by XTest relative motion, as a mouse does (a warp would give
# no raw motion), about 120 times a second, from one xdotool process started before the
# window opens.
set -euo pipefail
source "$(dirname "$0")/shell_bench_lib.sh"
source "$(dirname "$0")/idle_lib.sh"
duration=${DURATION:-60}
support=$VARNEL_SUPPORT_DIR
export XDG_CONFIG_HOME=$E2E_WORK/config
mkdir -p "$support"
: >"$support/note-20240101-090000.md" # not a first run: the panel stays hidden

start_tray

# cpu_ns PID / wakeups PID: summed over the program's threads.

# start_moving SPAN: from one xdotool process, sweeps the pointer right by SPAN points and back
# again in steps of 5, one step every 8 ms, until stop_moving. Sweeping, not jumping
# between two spots, so that no two polls find the pointer at the same place by chance.
start_moving() {
  local steps=$(($1 / 5)) sweeps=$(((duration + 10) * 125 / ($1 / 5 * 2) + 1)) args=() i j
  for ((i = 0; i < sweeps; i++)); do
    for ((j = 0; j < steps; j++)); do args+=(mousemove_relative -- 5 0 sleep 0.008); done
    for ((j = 0; j < steps; j++)); do args+=(mousemove_relative -- -5 0 sleep 0.008); done
  done
  xdotool "${args[@]}" &
  moving=$!
  sleep 1
}

stop_moving() {
  kill "$moving" 2>/dev/null || true
  wait "$moving" 2>/dev/null || true
}

start() { # $1 = config.json
  printf '%s' "$1" >"$support/config.json"
  "$VARNEL_BIN" >/dev/null 2>&1 &
  pid=$!
  while [ -z "$(varnel_windows)" ]; do sleep 0.05; done
  sleep 2 # start-up settles
}

stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# measure NAME: CPU time and wake-ups of $pid over the window.
measure() { measure_idle "$pid" "$1"; }

# rest_at X Y: the pointer there, moved a little by XTest, then still.
rest_at() {
  xdotool mousemove "$1" "$2" mousemove_relative 1 0 mousemove_relative -- -1 0
  sleep 1
}

echo "window: ${duration} s; pointer moves about 120 times a second"
start '{"edge" : "right", "hotEdgeEnabled" : true}'
rest_at 400 540
measure "(a) at rest, 1520 points from the edge"

start_moving 200
measure "(b) moving 1320-1520 points from the edge"
stop_moving

rest_at 1780 540
start_moving 100
measure "(c) moving 40-140 points from the edge"
stop_moving
stop

start '{"edge" : "right", "hotEdgeEnabled" : false}'
rest_at 400 540
start_moving 200
measure "(d) hot edge off, moving far from the edge"
stop_moving
stop
