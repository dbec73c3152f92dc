#!/usr/bin/env bash
# Times whole runs of vexorin-check's checking engine against peers, side by
# side, and prints each ratio:
#   - one Check of a typed message against a generated 100,000-definition
#     table, the load included, against the load alone (`stats`);
#   - a batch of syslog messages against a 1,000-line table of label, host
#     and message-text patterns on one core, beside an RE2::Set peer and a
#     Hyperscan peer (bench/re2_peer.cpp, bench/hs_peer.cpp: one set or
#     database per attribute, pairs counted where all three match, compile
#     included), a POSIX regcomp/regexec peer (bench/posix_peer.c) and
#     `grep -E -f`; every peer's pair count is checked against ours;
#   - the batch's speed-up on 1, 2, 4, 8 and all cores;
#   - table loads and `read` against `wc -l`, and a folder of .evtx files
#     read and checked on one core and on all (bench/compare.d/*.sh).
# The check runs write the result-log blocks of matched lines (--mode matched).
#
#   bench/compare.sh [BUILD_DIR]
#
# BUILD_DIR holds a Release build (default build/release; configured and
# built here when it has no vexorin-check). The RE2 and Hyperscan peers are
# built when pkg-config finds re2 and libhs (Debian: libre2-dev,
# libhyperscan-dev), and left out with a note otherwise. Environment:
#   SIZES="100000 1000000"  batch corpus sizes
#   PEER_LIMIT=20000        messages the POSIX peer and grep run (both are
#                           slow; rates are compared, one run); 0: every message
#   RUNS=3                  runs of each timing; the best is shown
#   JOBS=6                  build parallelism
# The table-load, read-against-wc and .evtx folder sections are in bench/compare.d/*.sh,
# sourced with the helpers below and $work, $tool at hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
sizes=${SIZES:-"100000 1000000"}
peer_limit=${PEER_LIMIT:-20000}
runs=${RUNS:-3}
jobs=${JOBS:-6}
cores=$(nproc)

tool=$build/cli/vexorin-check
if [ ! -x "$tool" ] || [ ! -x "$build/bench/bench_text_reader" ] ||
    [ ! -x "$build/bench/bench_evtx" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXORIN_UI=OFF \
        -DVEXORIN_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$jobs" --target vexorin-check bench_text_reader \
        bench_evtx >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/posix_peer" "$root/bench/posix_peer.c"
peers=()
for peer in re2:re2 hs:libhs; do
    name=${peer%%:*}
    module=${peer#*:}
    if pkg-config --exists "$module" 2>/dev/null; then
        # shellcheck disable=SC2046
        c++ -O2 -std=c++20 -I"$root" -o "$work/${name}_peer" "$root/bench/${name}_peer.cpp" \
            $(pkg-config --cflags --libs "$module")
        peers+=("$name")
    else
        echo "note: pkg-config finds no $module: the ${name} peer is left out"
    fi
done

# measure OUT CMD...: runs CMD with stdout to OUT; sets secs, mib and cpu
# (user and system seconds of the fastest run). The best of $runs runs is
# kept (the machine may be shared).
measure() {
    local out=$1 best="" best_kib=0 best_cpu="" s k u y
    shift
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%e %M %U %S" -o "$work/time" "$@" >"$out" 2>"$work/stderr" || {
            cat "$work/stderr" >&2
            return 1
        }
        read -r s k u y <"$work/time"
        if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$s
            best_cpu=$(awk -v u="$u" -v y="$y" 'BEGIN { printf "%.2f", u + y }')
        fi
        [ "$k" -gt "$best_kib" ] && best_kib=$k
    done
    secs=$best
    cpu=$best_cpu
    mib=$(awk -v k="$best_kib" 'BEGIN { printf "%.0f", k / 1024 }')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.001; printf "%.1f", a / b }'; }

# Table line i: a label, a host and a message-text pattern, tab-separated
# (numbers make lines distinct).
gen_patterns() {
    awk -v n="$1" 'BEGIN {
        for (i = 0; i < n; i++) {
            k = i % 1000; s = i % 6
            if (i % 3 == 0) label = "^APL" (i % 10)
            else label = "^(APL|DB)[0-9]+$"
            if (i % 4 == 0) host = sprintf("^web%02d$", i % 17)
            else host = "^web[0-9]+$"
            if (s == 0) text = "job " k " ended abnormally"
            else if (s == 1) text = ".*disk full on volume " k "$"
            else if (s == 2) text = "(disk|memory|cpu) usage [0-9]+% on node" k
            else if (s == 3) text = "^connection to .* port " k " .*timeout$"
            else if (s == 4) text = "error " k " [a-z]+ failed"
            else text = "queue [a-z_]+ length [0-9]+ exceeds " k
            print label "\t" host "\t" text
        }
    }'
}

# A text table with one monitor-message line per pattern line on stdin.
gen_table() {
    awk -F '\t' 'BEGIN { print "@@@ EVNTACTDEF @@@ V3.00" }
    { printf "[DEFSTART]\nDEFNUM %d\nDEFFLAG 0\nDEFFROM 1\nEVNTTYPE 1\nACTNUM 0\nALLTIMEFLG 0\n", NR
      printf "[EVNTSTART]\nLBLSPC 1\nLABEL %s\nHOSTSPC 1\nHOST %s\nMSGTXTSPC 1\nMSGTXT %s\n[EVNTEND]\n", $1, $2, $3
      printf "[ACTCONDSTART]\nACTRANGE 0\n[ACTCONDEND]\n[DEFEND]\n" }'
}

# n syslog lines «host LABEL: ERROR: text» whose texts are the kinds the
# patterns look for, into $2; the same messages as label, host and text,
# tab-separated, into $3 (the peers' input).
gen_syslog() {
    awk -v n="$1" -v logfile="$2" -v tsv="$3" 'BEGIN {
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
            label = rand() < 0.8 ? "APL" int(rand() * 100) : "DB" int(rand() * 10)
            host = sprintf("web%02d", i % 17)
            printf "%s %2d %02d:%02d:%02d %s %s: ERROR: %s\n", mon[1 + i % 12], 1 + i % 28, \
                (i / 3600) % 24, (i / 60) % 60, i % 60, host, label, m >logfile
            print label "\t" host "\t" m >tsv
        }
    }'
}

echo "machine: $cores cores, $(uname -sr); load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "times are the best of $runs runs; on a shared machine compare the ratios of one run"
echo

echo "== one Check (--message) of a 100,000-definition table, load included, against the load"
"$build/bench/bench_text_reader" --generate "$work/big.abevtact" 100000
measure "$work/out" "$tool" stats --text "$work/big.abevtact"
load_s=$secs
load_mib=$mib
measure "$work/out" "$tool" check --text "$work/big.abevtact" \
    --message "AGNT01: ERROR: disk sda is full on volume 9" --host host9.example.com --mode matched
printf "%-28s %10s %10s\n" "run" "seconds" "peak MiB"
printf "%-28s %10s %10s\n" "stats (the load alone)" "$load_s" "$load_mib"
printf "%-28s %10s %10s\n" "check --message" "$secs" "$mib"
echo "   one Check: $(ratio "$secs" "$load_s")x the load (goal: at most 1.5x)"
echo

gen_patterns 1000 >"$work/p1k.tsv"
gen_table <"$work/p1k.tsv" >"$work/t1k.abevtact"
cut -f3 "$work/p1k.tsv" >"$work/p1k-text.txt"
echo "== batch: syslog messages against a 1,000-line table of label, host and text patterns"
printf "%-10s %-22s %10s %12s %10s %s\n" "messages" "run" "seconds" "messages/s" "peak MiB" "note"
for n in $sizes; do
    gen_syslog "$n" "$work/s$n.log" "$work/s$n.tsv"
    measure "$work/out" "$tool" check --text "$work/t1k.abevtact" --source syslog "$work/s$n.log" \
        --mode matched -j 1
    ours1=$secs
    # The result-log blocks: a header, the message, then one row per matched line.
    ours_matches=$(grep -vc '^LINE,\|^MSG,\|^$' "$work/out" || true)
    printf "%-10s %-22s %10s %12.0f %10s %s\n" "$n" "vexorin-check -j 1" "$secs" \
        "$(ratio "$n" "$secs")" "$mib" "$ours_matches matched pairs"
    measure "$work/out" "$tool" check --text "$work/t1k.abevtact" --source syslog "$work/s$n.log" \
        --mode matched -j "$cores"
    printf "%-10s %-22s %10s %12.0f %10s\n" "$n" "vexorin-check -j $cores" "$secs" \
        "$(ratio "$n" "$secs")" "$mib"
    for peer in "${peers[@]}"; do
        measure "$work/peer" "$work/${peer}_peer" "$work/p1k.tsv" "$work/s$n.tsv"
        read -r _ _ peer_matches _ compile _ <"$work/peer"
        [ "$peer_matches" -eq "$ours_matches" ] && agree="answers agree" || agree="answers DIFFER"
        label=$([ "$peer" = re2 ] && echo "RE2::Set, three sets" || echo "Hyperscan, three dbs")
        printf "%-10s %-22s %10s %12.0f %10s %s\n" "$n" "$label" "$secs" "$(ratio "$n" "$secs")" \
            "$mib" "$peer_matches pairs, $compile s compiling ($agree)"
        if [ "$peer" = re2 ]; then
            echo "   one core: $(ratio "$ours1" "$secs")x RE2::Set's time (goal: at most 2x)"
        else
            echo "   one core: $(ratio "$ours1" "$secs")x Hyperscan's time, its compile included (goal: below 1x)"
        fi
    done
    limit=$n
    [ "$peer_limit" -gt 0 ] && [ "$peer_limit" -lt "$n" ] && limit=$peer_limit
    runs=1 measure "$work/peer" "$work/posix_peer" "$work/p1k.tsv" "$work/s$n.tsv" "$limit"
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
    head -n "$limit" "$work/s$n.tsv" | cut -f3 >"$work/grep.txt"
    runs=1 measure "$work/out" grep -c -E -f "$work/p1k-text.txt" "$work/grep.txt" || true
    printf "%-10s %-22s %10s %12.0f %10s %s\n" "$n" "grep -E -f (text)" "$secs" \
        "$(ratio "$limit" "$secs")" "$mib" "any text pattern, $(cat "$work/out") of $limit texts"
    echo "   one core: $(ratio "$ours_rate" "$peer_rate")x the POSIX peer's rate"
done
echo

n=$(echo "$sizes" | awk '{ print $NF }')
echo "== speed-up of the batch of $n messages (load: $(cut -d' ' -f1-3 /proc/loadavg))"
printf "%-8s %10s %10s %10s %12s\n" "workers" "seconds" "speed-up" "peak MiB" "CPU seconds"
base=
base_cpu=
for j in 1 2 4 8 "$cores"; do
    [ "$j" -gt "$cores" ] && continue
    measure "$work/out" "$tool" check --text "$work/t1k.abevtact" --source syslog "$work/s$n.log" \
        --mode matched -j "$j"
    [ -z "$base" ] && base=$secs && base_cpu=$cpu
    printf "%-8s %10s %10s %10s %12s\n" "$j" "$secs" "$(ratio "$base" "$secs")" "$mib" "$cpu"
done
# The goal is stated for 15 idle cores; on a shared machine the CPU
# seconds tell whether the workers did more work in all than one did.
echo "   -j $cores against -j 1: $(ratio "$base" "$secs")x (goal: at least 12x at -j 15 on 15 idle cores)," \
    "CPU $(ratio "$cpu" "$base_cpu")x that of -j 1; load $(cut -d' ' -f1-3 /proc/loadavg)"

for hook in "$root"/bench/compare.d/*.sh; do
    [ -f "$hook" ] || continue
    echo
    # shellcheck source=/dev/null
    . "$hook"
done
