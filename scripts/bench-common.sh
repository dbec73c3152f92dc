# Shared by the scripts/bench-*.sh scripts that time whole runs; sourced, not
# run. Expects $root (the source tree), $build (the build dir) and $runs.

# Configures a release build without the UI and the tests, and builds the
# given targets.
build_release() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXORIN_UI=OFF \
        -DVEXORIN_TESTS=OFF >/dev/null
    cmake --build "$build" -j "${JOBS:-4}" --target "$@" >/dev/null
}

# Best of $runs wall-clock times in seconds of the command, its output thrown
# away (redirect the call's stderr to throw away the command's as well).
best_time() {
    local best=""
    for _ in $(seq "$runs"); do
        local start end t
        start=$(date +%s.%N)
        "$@" >/dev/null
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    echo "$best"
}
