#!/usr/bin/env bash
# Compares the in-memory search with ripgrep over the same 1,000 notes written to files:
#   bench/search_rg.sh [build/bin/search_bench]
# Runs the search benchmark, then `rg -i -F -c WORD` over the files for the same words,
# with hyperfine when it is installed and otherwise as the mean of a timed loop.
set -euo pipefail
bench=${1:-build/bin/search_bench}
runs=20
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$bench" --write-corpus "$folder/notes"
"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
for word in quokka café; do
    if command -v hyperfine >/dev/null; then
        hyperfine --warmup 3 --runs "$runs" "rg -i -F -c $word $folder/notes"
    else
        TIMEFORMAT="rg -i -F -c $word: %R s wall, %U s user, %S s sys for $runs runs"
        time (for _ in $(seq "$runs"); do rg -i -F -c "$word" "$folder/notes" >/dev/null; done)
    fi
done
