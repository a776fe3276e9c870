#!/usr/bin/env bash
# A search in the real program against ripgrep over the same files, in the same run:
#   tests/e2e/run.sh bench/search_real.sh build/bin/varnel
# For each count of notes (default 1,000 and 10,000, about 4 KiB of prose each, some words
# accented: search_bench's corpus), the binary under Xvfb with the panel shown, then
#  - ten ordinary queries by VarnelSearch, each given time to be answered and painted: the
#    process's CPU (user + system, from the kernel's accounting) per query;
#  - `rg -i -F -c` for the same ten words over the same files: CPU per run (start-up and
#    file reads included, as for any command run from a shell);
#  - a one-letter query ("a", millions of matches): its CPU, the peak resident memory while
#    it is answered (VmHWM, reset first), the event loop's answer to a state report sent
#    during it, and the resident memory once the search is cleared and the panel hidden.
# SEARCH_BENCH (default build/bin/search_bench beside the binary) writes the notes. With
# PERF_DATA=FILE, `perf record -g` samples the program during the ten queries (perf comes
# with the linux-perf package; it is not needed otherwise): `perf report -i FILE-N`.
set -euo pipefail
source "$(dirname "$0")/shell_bench_lib.sh"
counts=${COUNTS:-1000 10000}
writer=${SEARCH_BENCH:-$HELPERS/search_bench}
queries=(quokka café milk deadline garlic invoice Zürich strasse naïve "follow up")
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status_mb() { awk -v key="$2:" '$1 == key {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
state_file() { echo "$VARNEL_SUPPORT_DIR/test-state.txt"; }
# Waits until the state report says searchStatus is something other than $2 (polling, so
# the waiting itself costs the program one report per 50 ms).
report() {
  rm -f "$(state_file)"
  "$VARNEL_BIN" post VarnelReportState
  until [ -s "$(state_file)" ]; do sleep 0.01; done
}
status() { sed -n 's/^searchStatus=//p' "$(state_file)"; }

for n in $counts; do
  support=$E2E_WORK/notes-$n
  mkdir -p "$support"
  "$writer" --write-corpus "$support" "$n"
  printf '{"animationDuration" : 0, "hideOnPointerExit" : false}' >"$support/config.json"
  export VARNEL_SUPPORT_DIR=$support
  "$VARNEL_BIN" >/dev/null 2>&1 &
  pid=$!
  until [ -s "$(state_file)" ] || { "$VARNEL_BIN" post VarnelReportState 2>/dev/null; sleep 0.2; [ -s "$(state_file)" ]; }; do :; done
  "$VARNEL_BIN" post VarnelShow
  sleep 2
  # Warm: the fold tables and the first layout of the cards searched to.
  "$VARNEL_BIN" post VarnelSearch "${queries[0]}"
  sleep 1
  if [ -n "${PERF_DATA:-}" ]; then
    perf record -g -p "$pid" -o "$PERF_DATA-$n" >/dev/null 2>&1 &
    perf_pid=$!
    sleep 0.5
  fi
  before=$(cpu_ticks "$pid")
  for q in "${queries[@]}"; do
    "$VARNEL_BIN" post VarnelSearch "$q"
    sleep 0.5
  done
  program_ms=$((($(cpu_ticks "$pid") - before) * 1000 / ticks_per_second / ${#queries[@]}))
  if [ -n "${PERF_DATA:-}" ]; then kill -INT "$perf_pid"; wait "$perf_pid" || true; fi
  report
  last_status=$(status)

  TIMEFORMAT='%U %S'
  rg_times=$( { time (for q in "${queries[@]}"; do rg -i -F -c "$q" "$support" >/dev/null || true; done); } 2>&1 )
  rg_ms=$(echo "$rg_times" | awk -v runs=${#queries[@]} '{printf "%d", ($1 + $2) * 1000 / runs}')

  # One letter.
  rss_before=$(status_mb "$pid" VmRSS)
  echo 5 >"/proc/$pid/clear_refs" 2>/dev/null || true
  before=$(cpu_ticks "$pid")
  start=$(now_ns)
  "$VARNEL_BIN" post VarnelSearch a
  # A report asked for right after: answered once the event loop turns again.
  report
  answered=$((($(now_ns) - start) / 1000000))
  until report && [ "$(status)" != "$last_status" ] && [ -n "$(status)" ]; do sleep 0.05; done
  one_ms=$((($(cpu_ticks "$pid") - before) * 1000 / ticks_per_second))
  one_status=$(status)
  peak=$(status_mb "$pid" VmHWM)
  "$VARNEL_BIN" post VarnelSearch ""
  "$VARNEL_BIN" post VarnelHide
  sleep 1.5
  rss_after=$(status_mb "$pid" VmRSS)
  kill "$pid"; wait "$pid" 2>/dev/null || true

  echo "$n notes: program CPU per query $program_ms ms; rg -i -F -c CPU per run $rg_ms ms (last status '$last_status')"
  echo "$n notes: one letter: CPU $one_ms ms, report answered after $answered ms, status '$one_status'"
  echo "$n notes: one letter: VmRSS before $rss_before MB, peak $peak MB, after clearing and hiding $rss_after MB"
done
