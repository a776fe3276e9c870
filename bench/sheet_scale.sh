#!/usr/bin/env bash
# How showing the panel and resident memory grow with the number of notes on the sheet:
# for each count (default 100, 1,000 and 10,000) a notes folder of that many ~4 KiB notes,
# the real binary under Xvfb + openbox with animationDuration 0, then
#  - launch to the tray item mapped (hot keys are registered before it),
#  - the hot key press to the panel resting in place (median of several presses),
#  - the process's CPU time (user + system) per show, a show and its hide counted together,
#    from the kernel's accounting around the presses (so it includes painting the slide),
#  - VmRSS after launch (panel hidden) and after the panel was shown the first time.
# Run it through the end-to-end harness:
#   tests/e2e/run.sh bench/sheet_scale.sh build/bin/varnel
set -euo pipefail
source "$(dirname "$0")/shell_bench_lib.sh"
counts=${COUNTS:-100 1000 10000}
presses=${PRESSES:-6}
export XDG_CONFIG_HOME=$E2E_WORK/config

start_tray
rss_mb() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
# User + system CPU of a process in clock ticks (fields 14 and 15 of its stat line; the
# command name in field 2 has no spaces here).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_second=$(getconf CLK_TCK)

# One note of about 4 KiB: a title, paragraphs with Markdown, tasks and a fenced block.
write_note() { # $1 = file, $2 = number
  {
    echo "# Note $2 about the quokka census"
    echo
    for p in 1 2 3 4 5 6 7 8 9 10 11 12; do
      echo "Paragraph $p of note $2 has **bold words**, some *italic* ones and \`inline code\`; it runs on long enough to wrap across several lines of the panel, as real notes do when people write in them."
      echo
    done
    echo "- [ ] first task of note $2"
    echo "- [x] a finished task"
    echo "- [ ] another open task with more words"
    echo
    echo '```'
    for l in 1 2 3 4 5 6 7 8; do echo "let value$l = compute($l, $2) // a code line"; done
    echo '```'
    for p in 1 2 3 4 5 6 7 8 9 10; do
      echo "Closing paragraph $p keeps the note near four kilobytes with plain words about nothing much at all, repeated."
    done
  } >"$1"
}

for n in $counts; do
  support=$E2E_WORK/notes-$n
  mkdir -p "$support"
  for ((i = 0; i < n; i++)); do
    write_note "$support/note-2024$(printf '%02d%02d' $((i / 28 % 12 + 1)) $((i % 28 + 1)))-$(printf '%06d' "$i").md" "$i"
  done
  printf '{"animationDuration" : 0}' >"$support/config.json"
  export VARNEL_SUPPORT_DIR=$support
  launch=$(now_ns)
  "$VARNEL_BIN" >/dev/null 2>&1 &
  pid=$!
  while [ -z "$(varnel_windows)" ]; do sleep 0.002; done
  launch=$((($(now_ns) - launch) / 1000000))
  sleep 1
  rss_hidden=$(rss_mb "$pid")
  "$VARNEL_BIN" post VarnelShow
  panel=""
  until panel=$(panel_window) && [ -n "$panel" ]; do sleep 0.01; done
  sleep 1
  rss_shown=$(rss_mb "$pid")
  "$VARNEL_BIN" post VarnelHide
  sleep 0.6
  cpu_before=$(cpu_ticks "$pid")
  times=($(hot_key_presses "$panel" "$presses"))
  cpu_ms=$((($(cpu_ticks "$pid") - cpu_before) * 1000 / ticks_per_second / presses))
  rss_after=$(rss_mb "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$n notes: launch to tray item mapped $launch ms"
  echo "$n notes: hot key to panel in place (ms) ${times[*]}; median $(printf '%s\n' "${times[@]}" | median)"
  echo "$n notes: CPU per show and hide $cpu_ms ms"
  echo "$n notes: VmRSS MB after launch $rss_hidden, after first show $rss_shown, after $presses more shows $rss_after"
done
kill "$tray" 2>/dev/null || true
