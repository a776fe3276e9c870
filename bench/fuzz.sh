#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang into build-fuzz/ (when needed)
# and runs each for SECONDS (default 60), starting from its seeds in
# tests/fuzz/corpus/NAME; what a run finds grows a scratch corpus in build-fuzz/corpus/.
# Prints the executions per second of each target; stops with the crashing input kept
# in build-fuzz/ when a property fails.
#   bench/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

generator=()
[ -f build-fuzz/CMakeCache.txt ] || generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz "${generator[@]}" "${launcher[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_FUZZ=ON -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF \
    >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/*_fuzz.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=abort_on_error=1
export QT_QPA_PLATFORM=offscreen
printf '%-20s %12s %10s %8s\n' target execs execs/s corpus
for target in "${targets[@]}"; do
    name=${target%_fuzz}
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus" build-fuzz/crashes
    log=build-fuzz/$name.log
    if ! ./build-fuzz/bin/"$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix=build-fuzz/crashes/"$name"- "$corpus" tests/fuzz/corpus/"$name" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "FAIL: $target found an input that breaks its property (kept in build-fuzz/crashes/)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    units=$(find "$corpus" -type f | wc -l)
    printf '%-20s %12s %10s %8s\n' "$name" "$runs" "$rate" "$units"
done
