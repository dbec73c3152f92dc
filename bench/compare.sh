#!/usr/bin/env bash
# Times whole runs of vexorin-check's checking engine against peers, side by
# side: one Check against tables of 10k and 100k lines; a batch of syslog
# messages against a 1k-line table, beside a POSIX regcomp/regexec peer
# (bench/posix_peer.c, patterns compiled once) and `grep -E -f`; peak memory
# of each; and the batch's speed-up on 1, 2, 4 and all cores. The check runs
# write the result-log blocks of matched lines (--mode matched).
#
#   bench/compare.sh [BUILD_DIR]
#
# BUILD_DIR holds a Release build (default build/release; configured and
# built here when it has no vexorin-check). Environment:
#   SIZES="100000 1000000"  batch corpus sizes
#   PEER_LIMIT=100000       messages the POSIX peer and grep run (both are
#                           slow; rates are compared); 0: every message
#   JOBS=6                  build parallelism
# The table-load and read-against-wc sections are in bench/compare.d/*.sh,
# sourced with the helpers below and $work, $tool at hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
sizes=${SIZES:-"100000 1000000"}
peer_limit=${PEER_LIMIT:-100000}
jobs=${JOBS:-6}
cores=$(nproc)

tool=$build/cli/vexorin-check
if [ ! -x "$tool" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXORIN_UI=OFF \
        -DVEXORIN_TESTS=OFF -DVEXORIN_BENCH=OFF >/dev/null
    cmake --build "$build" -j"$jobs" --target vexorin-check >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/posix_peer" "$root/bench/posix_peer.c"

# measure OUT CMD...: runs CMD with stdout to OUT; sets secs and mib.
measure() {
    local out=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$out" 2>"$work/stderr" || {
        cat "$work/stderr" >&2
        return 1
    }
    read -r secs kib <"$work/time"
    mib=$(awk -v k="$kib" 'BEGIN { printf "%.0f", k / 1024 }')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.001; printf "%.1f", a / b }'; }

# The message-text pattern of table line i (numbers make lines distinct).
gen_patterns() {
    awk -v n="$1" 'BEGIN {
        for (i = 0; i < n; i++) {
            k = i % 1000; s = i % 6
            if (s == 0) print "job " k " ended abnormally"
            else if (s == 1) print ".*disk full on volume " k "$"
            else if (s == 2) print "(disk|memory|cpu) usage [0-9]+% on node" k
            else if (s == 3) print "^connection to .* port " k " .*timeout$"
            else if (s == 4) print "error " k " [a-z]+ failed"
            else print "queue [a-z_]+ length [0-9]+ exceeds " k
        }
    }'
}

# A text table with one monitor-message line per pattern on stdin.
gen_table() {
    awk 'BEGIN { print "@@@ EVNTACTDEF @@@ V3.00" }
    { printf "[DEFSTART]\nDEFNUM %d\nDEFFLAG 0\nDEFFROM 1\nEVNTTYPE 1\nACTNUM 0\nALLTIMEFLG 0\n", NR
      printf "[EVNTSTART]\nMSGTXTSPC 1\nMSGTXT %s\n[EVNTEND]\n", $0
      printf "[ACTCONDSTART]\nACTRANGE 0\n[ACTCONDEND]\n[DEFEND]\n" }'
}

# n syslog lines whose messages are the kinds the patterns look for.
gen_syslog() {
    awk -v n="$1" 'BEGIN {
        srand(1322)
        split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", mon, " ")
        for (i = 0; i < n; i++) {
            k = int(rand() * 1000); s = int(rand() * 7)
            if (s == 0) m = "job " k " ended abnormally"
            else if (s == 1) m = "disk full on volume " k
            else if (s == 2) m = "memory usage " int(rand() * 100) "% on node" k
            else if (s == 3) m = "connection to db01 port " k " closed after timeout"
            else if (s == 4) m = "error " k " backup failed"
            else if (s == 5) m = "queue jobs_in length " int(rand() * 9999) " exceeds " k
            else m = "user session " k " opened for admin from 10.0.0." (k % 250)
            printf "%s %2d %02d:%02d:%02d web%02d %s\n", mon[1 + i % 12], 1 + i % 28, \
                (i / 3600) % 24, (i / 60) % 60, i % 60, i % 17, m
        }
    }'
}

echo "machine: $cores cores, $(uname -sr); shared and loaded: compare ratios of one run"
echo

echo "== one Check (--message), whole run including the table load"
printf "%-12s %10s %10s\n" "table lines" "seconds" "peak MiB"
for lines in 10000 100000; do
    gen_patterns "$lines" | gen_table >"$work/t$lines.abevtact"
    measure "$work/out" "$tool" check --text "$work/t$lines.abevtact" \
        --message "disk full on volume 7" --mode matched
    printf "%-12s %10s %10s\n" "$lines" "$secs" "$mib"
done
echo

gen_patterns 1000 >"$work/p1k.txt"
gen_table <"$work/p1k.txt" >"$work/t1k.abevtact"
echo "== batch: syslog messages against a 1,000-line table"
printf "%-10s %-22s %10s %12s %10s %s\n" "messages" "run" "seconds" "messages/s" "peak MiB" "note"
for n in $sizes; do
    gen_syslog "$n" >"$work/s$n.log"
    measure "$work/out" "$tool" check --text "$work/t1k.abevtact" --source syslog "$work/s$n.log" \
        --mode matched -j 1
    ours1=$secs
    # The result-log blocks: a header, the message, then one row per matched line.
    ours_matches=$(grep -vc '^LINE,\|^MSG,\|^$' "$work/out" || true)
    printf "%-10s %-22s %10s %12.0f %10s %s\n" "$n" "vexorin-check -j 1" "$secs" \
        "$(ratio "$n" "$secs")" "$mib" "$ours_matches matched rows"
    measure "$work/out" "$tool" check --text "$work/t1k.abevtact" --source syslog "$work/s$n.log" \
        --mode matched -j "$cores"
    printf "%-10s %-22s %10s %12.0f %10s\n" "$n" "vexorin-check -j $cores" "$secs" \
        "$(ratio "$n" "$secs")" "$mib"
    limit=$n
    [ "$peer_limit" -gt 0 ] && [ "$peer_limit" -lt "$n" ] && limit=$peer_limit
    measure "$work/peer" "$work/posix_peer" "$work/p1k.txt" "$work/s$n.log" "$limit"
    peer_rate=$(ratio "$limit" "$secs")
    note="$(cat "$work/peer")"
    if [ "$limit" -eq "$n" ]; then
        read -r _ _ peer_matches _ <"$work/peer"
        [ "$peer_matches" -eq "$ours_matches" ] && note="$note (answers agree)" ||
            note="$note (answers DIFFER)"
    else
        note="$note (first $limit messages)"
    fi
    printf "%-10s %-22s %10s %12.0f %10s %s\n" "$n" "POSIX peer" "$secs" "$peer_rate" "$mib" "$note"
    ours_rate=$(ratio "$n" "$ours1")
    head -n "$limit" "$work/s$n.log" >"$work/grep.log"
    measure "$work/out" grep -c -E -f "$work/p1k.txt" "$work/grep.log" || true
    printf "%-10s %-22s %10s %12.0f %10s %s\n" "$n" "grep -E -f" "$secs" \
        "$(ratio "$limit" "$secs")" "$mib" "any pattern, $(cat "$work/out") of $limit lines"
    echo "   one core: $(ratio "$ours_rate" "$peer_rate")x the POSIX peer's rate (goal: 20x)"
done
echo

n=$(echo "$sizes" | awk '{ print $1 }')
echo "== speed-up of the batch of $n messages"
printf "%-8s %10s %10s %10s\n" "workers" "seconds" "speed-up" "peak MiB"
base=
for j in 1 2 4 "$cores"; do
    measure "$work/out" "$tool" check --text "$work/t1k.abevtact" --source syslog "$work/s$n.log" \
        --mode matched -j "$j"
    [ -z "$base" ] && base=$secs
    printf "%-8s %10s %10s %10s\n" "$j" "$secs" "$(ratio "$base" "$secs")" "$mib"
done

for hook in "$root"/bench/compare.d/*.sh; do
    [ -f "$hook" ] || continue
    echo
    # shellcheck source=/dev/null
    . "$hook"
done
