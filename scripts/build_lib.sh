# Shared by the build scripts: configure_build DIR [CMAKE_ARGS...] configures the build
# folder DIR (Ninja, the compiler cache) and build_targets DIR [TARGET...] builds in it.
# Sourced, not run.

# One cache for every checkout of the machine: paths below the checkout are hashed
# relative to it, so a second clone compiles nothing the first one compiled already.
# The precompiled Qt headers are cacheable once their time stamps no longer count.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

# The sanitized builds' compiler (libFuzzer and the sanitizers come with clang).
clang=clang++

# Where the sanitizers find the names of a report's frames: LLVM's symbolizer when
# installed, else binutils' addr2line (which the sanitizers speak as well).
symbolizer=$(command -v llvm-symbolizer || command -v addr2line || true)

configure_build() {
    local dir=$1
    shift
    local generator=() launcher=()
    [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    mkdir -p "$dir"
    cmake -S . -B "$dir" "${generator[@]}" "${launcher[@]}" "$@" >"$dir/configure.log" 2>&1 || {
        cat "$dir/configure.log" >&2
        return 1
    }
}

build_targets() {
    local dir=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}

# build-asan/: clang with AddressSanitizer and UndefinedBehaviorSanitizer, the unit and
# widget tests and the fuzz targets (scripts/sanitize.sh and bench/fuzz.sh).
configure_asan_build() {
    configure_build build-asan -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVARNEL_FUZZ=ON -DVARNEL_SANITIZE=ON -DVARNEL_BUILD_TESTS=ON -DVARNEL_BUILD_E2E=OFF "$@"
}
