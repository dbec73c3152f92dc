# Sourced by bench/compare.sh: a folder of many .evtx files read (on every
# core), and checked against the 1,000-line table on one core and on all.
# The folder holds EVTX_FILES names (default 38) of one file of real records made by
# bench_evtx --generate (about 3,000 records each), as hard links: the
# records are the same, the work per file is not shared.
# $build, $tool, $work, $cores, measure and its $secs and $mib come from bench/compare.sh.
# shellcheck disable=SC2154
echo "== .evtx folder, read, and checked on 1 and $cores cores (load: $(cut -d' ' -f1-3 /proc/loadavg))"
evtx_files=${EVTX_FILES:-38}
mkdir -p "$work/evtx"
# bench_evtx finds the sample files relative to the build tree.
(cd "$build" && ./bench/bench_evtx --generate "$work/evtx/f000.evtx" 3000)
for i in $(seq 1 $((evtx_files - 1))); do
    ln "$work/evtx/f000.evtx" "$work/evtx/$(printf 'f%03d.evtx' "$i")"
done
evtx_records=$("$tool" read --source evtx "$work/evtx" | wc -l)
printf "%s files, %s records\n" "$evtx_files" "$evtx_records"
printf "%-34s %10s %12s %10s\n" "run" "seconds" "records/s" "peak MiB"
rate() { awk -v n="$evtx_records" -v s="$1" 'BEGIN { if (s <= 0) s = 0.001; printf "%.0f", n / s }'; }
# read has no -j: it reads a folder on every core.
measure "$work/out" "$tool" read --source evtx "$work/evtx"
printf "%-34s %10s %12s %10s\n" "read (all cores)" "$secs" "$(rate "$secs")" "$mib"
for j in 1 "$cores"; do
    measure "$work/out" "$tool" check --text "$work/t1k.abevtact" --source evtx "$work/evtx" \
        --mode matched -j "$j"
    printf "%-34s %10s %12s %10s\n" "check -j $j" "$secs" "$(rate "$secs")" "$mib"
    [ "$j" = 1 ] && one=$secs
done
echo "   check: -j $cores is $(ratio "$one" "$secs")x faster than -j 1"
echo
