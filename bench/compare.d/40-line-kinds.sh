# Sourced by bench/compare.sh: `check -j $cores` against `-j 1` for every
# line-based kind besides syslog (monitoring log, event-history CSV, JSON
# lines, event-viewer CSV, message search), each a corpus of KIND_LINES
# (1,000,000) lines against the 1,000-line table of the batch section; the
# output of both runs is compared byte for byte.
kind_lines=${KIND_LINES:-1000000}
echo "== line-based kinds: check -j $cores against -j 1, $kind_lines lines each"

# The messages of gen_syslog, in the form of each kind, into $work/k.KIND.
gen_kinds() {
    awk -v n="$1" -v dir="$work" 'BEGIN {
        srand(2417)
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
            day = 1 + i % 28; hh = int(i / 3600) % 24; mm = int(i / 60) % 60; ss = i % 60
            printf "%s: ERROR: %s\n", label, m >(dir "/k.monlog")
            printf "%d,\"NORMALMSG\",\"a\",\"EVT%d\",\"2026/12/%02d %02d:%02d:%02d\",\"b\",\"c\",\"%s/10.0.0.1\",\"%s: ERROR: %s\",\"d\",\"e\",\"f\",\"g\"\n", \
                i, i % 9, day, hh, mm, ss, host, label, m >(dir "/k.evhistcsv")
            printf "Dec %2d %02d:%02d:%02d %s %s: ERROR: %s\n", day, hh, mm, ss, host, label, m \
                >(dir "/k.syslog")
            # Every tenth record takes two lines.
            if (i % 10 == 9) {
                printf "12/%d/2026,%d:%02d:%02d AM,%s,Error,Disk,%d,N/A,%s,\"%s\r\nsecond line\"\n", \
                    day, 1 + hh % 12, mm, ss, label, 1000 + k, host, m >(dir "/k.evtcsv")
                printf "2026/12/%02d %02d:%02d:%02d %s %s: ERROR: %s\n   continued\n", \
                    day, hh, mm, ss, host, label, m >(dir "/k.msgfind")
                i++
            } else {
                printf "12/%d/2026,%d:%02d:%02d AM,%s,Error,Disk,%d,N/A,%s,%s\n", \
                    day, 1 + hh % 12, mm, ss, label, 1000 + k, host, m >(dir "/k.evtcsv")
                printf "2026/12/%02d %02d:%02d:%02d %s %s: ERROR: %s\n", \
                    day, hh, mm, ss, host, label, m >(dir "/k.msgfind")
            }
        }
    }'
}
gen_kinds "$kind_lines"
# JSON lines as read writes them.
"$tool" read --source syslog "$work/k.syslog" >"$work/k.jsonl"
printf "%-10s %-14s %10s %12s %10s %s\n" "kind" "run" "seconds" "lines/s" "peak MiB" "note"
for kind in syslog monlog evhistcsv jsonl evtcsv msgfind; do
    file=$work/k.$kind
    measure "$work/out1" "$tool" check --text "$work/t1k.abevtact" --source "$kind" "$file" \
        --mode matched -j 1
    one=$secs
    printf "%-10s %-14s %10s %12.0f %10s\n" "$kind" "-j 1" "$secs" \
        "$(ratio "$kind_lines" "$secs")" "$mib"
    measure "$work/outn" "$tool" check --text "$work/t1k.abevtact" --source "$kind" "$file" \
        --mode matched -j "$cores"
    cmp -s "$work/out1" "$work/outn" && same="output the same" || same="output DIFFERS"
    printf "%-10s %-14s %10s %12.0f %10s %s, %sx -j 1\n" "$kind" "-j $cores" "$secs" \
        "$(ratio "$kind_lines" "$secs")" "$mib" "$same" "$(ratio "$one" "$secs")"
    rm -f "$file" "$work/out1" "$work/outn"
done
echo
