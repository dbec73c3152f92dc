#!/usr/bin/env bash
# Times whole reads of an .evtx file of N records (default 3000, made of the
# sample files' chunks) by our reader and by `evtxexport -f xml` (libevtx,
# an independent reader of the format), and prints both and the ratio.
#
#   scripts/bench-evtx.sh [N]     (builds build/release first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-3000}
build=$root/build/release
runs=${RUNS:-5}

if ! command -v evtxexport >/dev/null; then
    echo "evtxexport is not installed (Debian package libevtx-utils)" >&2
    exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXORIN_UI=OFF \
    -DVEXORIN_TESTS=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target vexorin-check bench_evtx >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/bench.evtx
"$build/bench/bench_evtx" --generate "$file" "$n"
records=$(evtxexport -f xml "$file" 2>/dev/null | grep -c '<Event ' || true)

# Best of RUNS wall-clock times in seconds, file in the page cache.
best_time() {
    local best=""
    for _ in $(seq "$runs"); do
        local start end t
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    echo "$best"
}

cat "$file" >/dev/null
theirs=$(best_time evtxexport -f xml "$file")
# Our reader alone (every record decoded into its classic fields), in-process:
# the best of RUNS repetitions, as for the whole runs.
ours=$("$build/bench/bench_evtx" --benchmark_filter='BM_EvtxEvents' \
    --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /^"BM_EvtxEvents\/[0-9]+"$/ { t = $3 / 1000; if (best == "" || t < best) best = t }
             END { print best }')
# The whole program: read, messages made, one JSON line each.
whole=$(best_time "$build/cli/vexorin-check" read --source evtx "$file")

printf 'file: %s records (evtxexport counts %s), %s bytes\n' "$n" "$records" \
    "$(stat -c %s "$file")"
printf 'evtxexport -f xml:                  %.3f s\n' "$theirs"
printf 'our reader (bench_evtx):            %.3f s   ratio %.1fx\n' "$ours" \
    "$(echo "$theirs / $ours" | bc -l)"
printf 'vexorin-check read --source evtx:   %.3f s   ratio %.1fx\n' "$whole" \
    "$(echo "$theirs / $whole" | bc -l)"
