#!/usr/bin/env bash
# Times `vexorin-check read --source syslog` over a generated syslog file of N
# lines (default 1000000) against `wc -l` on the same file, and shows that the
# peak memory of a read does not grow with the number of messages.
#
#   scripts/bench-read.sh [N]     (builds build/release first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-1000000}
build=$root/build/release
runs=${RUNS:-5}
# shellcheck source=SCRIPTDIR/bench-common.sh
. "$root/scripts/bench-common.sh"

build_release vexorin-check
tool=$build/cli/vexorin-check

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Syslog lines of several forms: a program tag, a label and an error type,
# a message number, every month.
generate() {
    awk -v n="$1" 'BEGIN {
        split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", month, " ");
        split("ERROR WARNING INFO", level, " ");
        for (i = 0; i < n; i++) {
            printf "%s %2d %02d:%02d:%02d host%03d app%d[%d]: APP%02d: %s: request %d done\n",
                month[i % 12 + 1], 1 + i % 28, i % 24, i % 60, int(i / 60) % 60, i % 500,
                i % 7, 1000 + i % 9000, i % 50, level[i % 3 + 1], i;
        }
    }' >"$2"
}

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

file=$work/messages
generate "$n" "$file"
small=$work/messages-small
generate $((n / 10)) "$small"
size=$(stat -c %s "$file")
cat "$file" >/dev/null

read_s=$(best_time "$tool" read --source syslog "$file" 2>/dev/null)
wc_s=$(best_time wc -l "$file" 2>/dev/null)
out_bytes=$("$tool" read --source syslog "$file" | wc -c)
peak=$(peak_kib "$tool" read --source syslog "$file")
peak_small=$(peak_kib "$tool" read --source syslog "$small")

mb=$(echo "$size / 1048576" | bc -l)
printf 'syslog lines:           %d (%.1f MiB; JSON output %.1f MiB)\n' "$n" "$mb" \
    "$(echo "$out_bytes / 1048576" | bc -l)"
printf 'vexorin-check read:     %.3f s  (%.0f lines/s)\n' "$read_s" "$(echo "$n / $read_s" | bc -l)"
printf 'wc -l:                  %.3f s\n' "$wc_s"
printf 'ratio to wc -l:         %.1f (target at most 20)\n' "$(echo "$read_s / $wc_s" | bc -l)"
printf 'peak memory:            %d KiB for %d lines, %d KiB for %d lines\n' \
    "$peak" "$n" "$peak_small" $((n / 10))
