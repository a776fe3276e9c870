#!/usr/bin/env bash
# Screenshots of scrolling through a sheet of many notes (default 10,000; SCALE=100 makes
# each note a hundred times as long, so the sheet passes the 16,777,215 points Qt allows a
# widget), to be looked at:
# the cards follow each other without gaps or overlaps, and nothing jumps when the heights
# of cards above the viewport become known. Notes are numbered down the sheet and their
# lengths vary, so a missing, doubled or overlapping card shows. Run it through the
# end-to-end harness, keeping the shots:
#   E2E_SHOTS=/some/folder tests/e2e/run.sh bench/sheet_scroll_shots.sh build/bin/varnel
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib.sh"
count=${COUNT:-10000}
scale=${SCALE:-1}

# Without an index the notes are ordered by the number their IDs end in, the highest
# first, so the sheet counts down from the last number to note 0 at the bottom.
mkdir -p "$VARNEL_SUPPORT_DIR"
base=$(date +%s)
for ((i = 0; i < count; i++)); do
  file="$VARNEL_SUPPORT_DIR/note-$(printf '%06d' "$i").md"
  lines=$((i % 9 * 2 * scale))
  {
    echo "# Note $i"
    if ((lines > 0)); then seq -f "line %.0f of note $i" 1 "$lines"; fi
  } >"$file"
  touch -d "@$((base - 100000 + (count - i)))" "$file"
done
printf '{"animationDuration" : 0}' >"$VARNEL_SUPPORT_DIR/config.json"

APP_START_LIMIT=60 start_app
post VarnelShow
wait_for 10 panel_window >/dev/null || fail "the panel did not show"
read -r px py pw ph < <(panel_geometry)
sleep 1
shot "01-top"

# The wheel over the middle of the sheet, a few screens down.
xdotool mousemove $((px + pw / 2)) $((py + ph / 2))
for step in 1 2 3; do
  for ((w = 0; w < 15; w++)); do xdotool click 5; done
  sleep 0.5
  shot "02-wheel-down-$step"
done

# The last note: a jump over thousands of cards that were never made.
post VarnelPreviousTab
sleep 1
shot "03-last-note"

# Up from the bottom: the cards above are made as they come in.
for step in 1 2 3; do
  for ((w = 0; w < 15; w++)); do xdotool click 4; done
  sleep 0.5
  shot "04-wheel-up-$step"
done

# A click in the scroll bar's track pages up from the bottom through estimated heights.
for step in 1 2; do
  xdotool mousemove $((px + pw - 4)) $((py + ph / 3)) click 1
  sleep 0.5
  shot "05-page-up-$step"
done
report_state
grep -E '^(currentTab|noteIDs)=' "$STATE_FILE" | cut -c1-200 >&2 || true
stop_app
