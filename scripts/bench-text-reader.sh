#!/usr/bin/env bash
# Times whole loads of a generated text definition file of N definitions
# (default 100000) and compares them with `wc -l` on the same file; reports
# the peak memory of `vexorin-check stats --text` against the file size.
# The load and `wc -l` are also run in pairs, one right after the other
# (PAIRS times, default 15), and the medians and the median of the ratios
# are printed with the load average, as the machine is shared; BEFORE=TOOL
# adds an earlier vexorin-check to each pair.
#
#   scripts/bench-text-reader.sh [N]     (builds build/release first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-100000}
build=$root/build/release
runs=${RUNS:-5}
# shellcheck source=SCRIPTDIR/bench-common.sh
. "$root/scripts/bench-common.sh"

build_release vexorin-check bench_text_reader

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/abevtact
"$build/bench/bench_text_reader" --generate "$file" "$n"
size=$(stat -c %s "$file")
lines=$(wc -l <"$file")

cat "$file" >/dev/null
tool_s=$(best_time "$build/cli/vexorin-check" stats --text "$file")
wc_s=$(best_time wc -l "$file")
peak_kb=$(/usr/bin/time -f %M "$build/cli/vexorin-check" stats --text "$file" 2>&1 >/dev/null | tail -n 1)
base_kb=$(/usr/bin/time -f %M "$build/cli/vexorin-check" --help 2>&1 >/dev/null | tail -n 1)
wc_kb=$(/usr/bin/time -f %M wc -l "$file" 2>&1 >/dev/null | tail -n 1)

mb=$(echo "$size / 1048576" | bc -l)
printf 'definitions:            %d\n' "$n"
printf 'file:                   %d bytes (%.1f MiB), %d lines\n' "$size" "$mb" "$lines"
printf 'vexorin-check stats:    %.3f s  (%.0f MiB/s)\n' "$tool_s" "$(echo "$mb / $tool_s" | bc -l)"
printf 'wc -l:                  %.3f s  (%.0f MiB/s), peak %d KiB\n' "$wc_s" \
    "$(echo "$mb / $wc_s" | bc -l)" "$wc_kb"
printf 'ratio to wc -l:         %.2f (target at most 5)\n' "$(echo "$tool_s / $wc_s" | bc -l)"
printf 'peak memory:            %d KiB (%.2f x file size; without a table %d KiB)\n' \
    "$peak_kb" "$(echo "$peak_kb * 1024 / $size" | bc -l)" "$base_kb"
printf 'peak memory, table part: %.2f x file size (target at most 4)\n' \
    "$(echo "($peak_kb - $base_kb) * 1024 / $size" | bc -l)"

# Paired runs: wall-clock seconds of one run, its output thrown away.
once() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
pairs=${PAIRS:-15}
: >"$work/tool" >"$work/wc" >"$work/ratio" >"$work/before"
load_start=$(cut -d' ' -f1 /proc/loadavg)
for _ in $(seq "$pairs"); do
    t=$(once "$build/cli/vexorin-check" stats --text "$file")
    w=$(once wc -l "$file")
    echo "$t" >>"$work/tool"
    echo "$w" >>"$work/wc"
    echo "$t / $w" | bc -l >>"$work/ratio"
    if [ -n "${BEFORE:-}" ]; then
        once "$BEFORE" stats --text "$file" >>"$work/before"
    fi
done
load_end=$(cut -d' ' -f1 /proc/loadavg)
printf 'paired runs:            %d, load average %s at the start, %s at the end (%d cores)\n' \
    "$pairs" "$load_start" "$load_end" "$(nproc)"
printf '  stats, median:        %.3f s (%.3f-%.3f)\n' "$(median <"$work/tool")" \
    "$(sort -g "$work/tool" | head -n 1)" "$(sort -g "$work/tool" | tail -n 1)"
printf '  wc -l, median:        %.4f s\n' "$(median <"$work/wc")"
printf '  ratio, median:        %.1f (target at most 5)\n' "$(median <"$work/ratio")"
if [ -n "${BEFORE:-}" ]; then
    printf '  before, median:       %.3f s (%.3f-%.3f)\n' "$(median <"$work/before")" \
        "$(sort -g "$work/before" | head -n 1)" "$(sort -g "$work/before" | tail -n 1)"
fi
