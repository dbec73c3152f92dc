#!/usr/bin/env bash
# Runs every fuzz target for MINUTES at once, one process per target, as many
# in parallel as there are cores (or FUZZ_JOBS), each from a copy of its seed
# corpus and with the same fixed seed, so that a run can be repeated.
#
#   scripts/fuzz-all.sh [BUILD_FUZZ_DIR [MINUTES [TARGET...]]]
#
# BUILD_FUZZ_DIR defaults to build/fuzz (configured with -DVEXORIN_FUZZ=ON;
# built here first). Environment: FUZZ_JOBS (parallel targets, default
# nproc), FUZZ_SEED (default 1), FUZZ_OUT (where corpora, logs and findings
# are kept, default BUILD_FUZZ_DIR/fuzz-all), FUZZ_MERGE=1 (afterwards, add
# to fuzz/corpus/NAME the fewest inputs that reach the new edges).
#
# Prints each target's executions and findings; exits 1 when any target
# found a crash, leak, timeout or memory blow-up (its input is kept in
# FUZZ_OUT/artifacts/NAME/), 0 otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/fuzz}
minutes=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
case $minutes in
'' | *[!0-9]* | 0) echo "MINUTES must be a whole number of at least 1" >&2; exit 2 ;;
esac
jobs=${FUZZ_JOBS:-$(nproc)}
seed=${FUZZ_SEED:-1}

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVEXORIN_FUZZ=ON -DVEXORIN_WERROR=ON >/dev/null
fi
cmake --build "$build" -j "$jobs" >/dev/null
build=$(cd "$build" && pwd)
out=${FUZZ_OUT:-$build/fuzz-all}
mkdir -p "$out"
out=$(cd "$out" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for target in "$build"/fuzz/fuzz_*; do
        [ -x "$target" ] && targets+=("$(basename "$target")")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz target in $build/fuzz" >&2
    exit 1
fi

run_one() {
    local name=$1 binary="$build/fuzz/$1"
    local corpus="$out/corpus/$name" artifacts="$out/artifacts/$name" log="$out/logs/$name.log"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts" "$out/logs"
    [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name"/. "$corpus"/
    local dict=()
    [ -f "$root/fuzz/dict/$name.dict" ] && dict=(-dict="$root/fuzz/dict/$name.dict")
    local status=0
    (cd "$out" && "$binary" "$corpus" -max_total_time=$((minutes * 60)) -timeout=10 \
        -rss_limit_mb="${FUZZ_RSS_LIMIT_MB:-1024}" -max_len=65536 -seed="$seed" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "${dict[@]}") >"$log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    local found
    found=$(find "$artifacts" -type f | wc -l)
    printf '%-28s executions %-12s exit %-3s findings %s\n' "$name" "${runs:-?}" "$status" "$found"
    [ "$status" -eq 0 ] && [ "$found" -eq 0 ]
}
export -f run_one
export build out minutes seed root

echo "== ${#targets[@]} fuzz targets, $minutes min each, $jobs at a time, seed $seed"
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} || failed=1

if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    for name in "${targets[@]}"; do
        mkdir -p "$root/fuzz/corpus/$name"
        # Edges only (no hit counts), the fewest inputs that reach them all.
        "$build/fuzz/$name" -set_cover_merge=1 -use_counters=0 "$root/fuzz/corpus/$name" \
            "$out/corpus/$name" \
            >"$out/logs/$name.merge.log" 2>&1 || failed=1
    done
fi

if [ "$failed" -ne 0 ]; then
    echo "a fuzz target found a fault: see $out/artifacts and $out/logs" >&2
    exit 1
fi
echo "== no findings"
