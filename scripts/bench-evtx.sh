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
# shellcheck source=SCRIPTDIR/bench-common.sh
. "$root/scripts/bench-common.sh"

if ! command -v evtxexport >/dev/null; then
    echo "evtxexport is not installed (Debian package libevtx-utils)" >&2
    exit 1
fi
build_release vexorin-check bench_evtx

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/bench.evtx
"$build/bench/bench_evtx" --generate "$file" "$n"
records=$(evtxexport -f xml "$file" 2>/dev/null | grep -c '<Event ' || true)

cat "$file" >/dev/null
theirs=$(best_time evtxexport -f xml "$file" 2>/dev/null)
# Our reader alone (every record decoded into its classic fields), in-process:
# the best of RUNS repetitions, as for the whole runs.
ours=$("$build/bench/bench_evtx" --benchmark_filter='BM_EvtxEvents' \
    --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /^"BM_EvtxEvents\/[0-9]+"$/ { t = $3 / 1000; if (best == "" || t < best) best = t }
             END { print best }')
# The whole program: read, messages made, one JSON line each.
whole=$(best_time "$build/cli/vexorin-check" read --source evtx "$file" 2>/dev/null)

printf 'file: %s records (evtxexport counts %s), %s bytes\n' "$n" "$records" \
    "$(stat -c %s "$file")"
printf 'evtxexport -f xml:                  %.3f s\n' "$theirs"
printf 'our reader (bench_evtx):            %.3f s   ratio %.1fx\n' "$ours" \
    "$(echo "$theirs / $ours" | bc -l)"
printf 'vexorin-check read --source evtx:   %.3f s   ratio %.1fx\n' "$whole" \
    "$(echo "$theirs / $whole" | bc -l)"
