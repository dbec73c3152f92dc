#!/usr/bin/env bash
# Times the load of a generated current-layout CSV definition file of ROWS
# rows (default 1,000,000; continuation rows, every action kind) against
# `wc -l` on the same file, and reports the load's peak memory. Both read the
# whole file; the target is a load within 5x of wc.
#   scripts/bench-csv-reader.sh [ROWS] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rows=${1:-1000000}
build=${2:-$root/build/release}
runs=${RUNS:-7}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXORIN_UI=OFF \
    -DVEXORIN_TESTS=OFF -DVEXORIN_BENCH=ON >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target bench_csv_reader >/dev/null
bench=$build/bench/bench_csv_reader

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/table.csv
"$bench" --generate "$file" "$rows"

# Best of $runs wall-clock runs, in milliseconds.
best_ms() {
    local best=
    for _ in $(seq "$runs"); do
        local start end ms
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

cat "$file" >/dev/null  # warm the page cache for both
size=$(stat -c %s "$file")
lines=$(wc -l <"$file")
wc_ms=$(best_ms wc -l "$file")
load_ms=$(best_ms "$bench" --load "$file")
"$bench" --load "$file"
peak_kb=$(/usr/bin/time -f %M "$bench" --load "$file" 2>&1 >/dev/null | tail -n 1)
wc_kb=$(/usr/bin/time -f %M wc -l "$file" 2>&1 >/dev/null | tail -n 1)
ratio=$(awk -v a="$load_ms" -v b="$wc_ms" 'BEGIN { if (b < 1) b = 1; printf "%.1f", a / b }')
echo "file: $rows rows, $lines lines, $size bytes"
echo "wc -l: ${wc_ms} ms (best of $runs), peak ${wc_kb} KiB"
echo "load (whole process): ${load_ms} ms (best of $runs), peak ${peak_kb} KiB"
echo "ratio: ${ratio}x (target: within 5x)"
