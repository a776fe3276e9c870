#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in build-asan/ (with clang, beside the
# sanitized unit and widget tests of scripts/sanitize.sh) when needed and runs each for
# SECONDS (default 60), starting from its seeds in tests/fuzz/corpus/NAME; what a run
# finds grows a scratch corpus in build-asan/corpus/. Prints the executions per second of
# each target; stops with the crashing input kept in build-asan/crashes/ when a property
# fails.
#   bench/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

source scripts/build_lib.sh
configure_asan_build
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/*_fuzz.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
build_targets build-asan "${targets[@]}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:external_symbolizer_path=$symbolizer
export ASAN_OPTIONS=abort_on_error=1:external_symbolizer_path=$symbolizer
export QT_QPA_PLATFORM=offscreen
# As many targets at a time as there are cores, each with a core of its own for its
# SECONDS; the table follows once all have finished.
fuzz_one() {
    local name=${1%_fuzz} rc=0
    mkdir -p "build-asan/corpus/$name" build-asan/crashes
    ./build-asan/bin/"$1" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build-asan/crashes/"$name"- "build-asan/corpus/$name" tests/fuzz/corpus/"$name" \
        >"build-asan/$name.log" 2>&1 || rc=$?
    echo $rc >"build-asan/$name.status"
}
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    fuzz_one "$target" &
done
wait

failed=0
printf '%-20s %12s %10s %8s\n' target execs execs/s corpus
for target in "${targets[@]}"; do
    name=${target%_fuzz}
    log=build-asan/$name.log
    if [ "$(cat "build-asan/$name.status")" != 0 ]; then
        tail -n 40 "$log" >&2
        echo "FAIL: $target found an input that breaks its property (kept in build-asan/crashes/)" >&2
        failed=1
        continue
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    units=$(find "build-asan/corpus/$name" -type f | wc -l)
    printf '%-20s %12s %10s %8s\n' "$name" "$runs" "$rate" "$units"
done
exit $failed
