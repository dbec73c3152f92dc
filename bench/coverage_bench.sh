#!/usr/bin/env bash
# Times whole runs of `vexorin-check coverage` over a syslog corpus against a
# table of monitor-message lines, on one job and on every core.
#   bench/coverage_bench.sh VEXORIN_CHECK [MESSAGES] [LINES]
# Defaults: 1,000,000 syslog lines, a 1,000-line table. Build Release first.
set -euo pipefail
tool=$1
messages=${2:-1000000}
lines=${3:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$messages" "$lines" <<'PY'
import sys
work, messages, lines = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
labels = ["APL[0-9][0-9]", "^SYS", "(APL|DB)0[1-5]", "^APL01$", "BATCH.*"]
hosts = ["^web0[1-3]$", "db.*", "host[0-9]+", "^(web|app)[0-9]+$", "mail"]
texts = ["job {n} ended abnormally", ".*disk full on volume {n}", "^service {n} (stopped|failed)",
         "queue [0-9]+ long on {n}", "timeout .* after {n} s", "login failed for user{n}$"]
with open(work + "/abevtact", "w", newline="\r\n") as out:
    out.write("@@@ EVNTACTDEF @@@ V3.00\n")
    for i in range(lines):
        out.write("[DEFSTART]\nDEFNUM %d\nDEFFLAG 0\nDEFFROM 1\nEVNTTYPE 1\nACTNUM 0\n"
                  "ALLTIMEFLG 0\n[EVNTSTART]\n" % (i + 1))
        out.write("LBLSPC 1\nLABEL %s\nHOSTSPC 1\nHOST %s\nMSGTXTSPC 1\nMSGTXT %s\n"
                  % (labels[i % 5], hosts[(i // 5) % 5], texts[i % 6].format(n=i)))
        out.write("[EVNTEND]\n[ACTCONDSTART]\nACTRANGE 0\n[ACTCONDEND]\n[DEFEND]\n")
words = ["APL01: ERROR: job {n} ended abnormally", "SYS: WARNING: disk full on volume {n}",
         "DB03: ERROR: service {n} stopped", "BATCH7: INFO: queue 12 long on {n}",
         "plain message number {n}", "sshd[42]: login failed for user{n}"]
hostnames = ["web01", "db02", "host7", "app3", "mail"]
with open(work + "/messages", "w") as out:
    for i in range(messages):
        out.write("Dec 21 10:%02d:%02d %s %s\n" % (i // 60 % 60, i % 60, hostnames[i % 5],
                                                  words[i % 6].format(n=(i * 7) % (lines * 2))))
PY

run() {
    local jobs=$1
    local start end
    start=$(date +%s%N)
    "$tool" coverage --dir "$work" --source syslog "$work/messages" --json -j "$jobs" \
        > "$work/out.$jobs.json"
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 ))e-3"
}
cores=$(nproc)
t1=$(run 1)
tn=$(run "$cores")
cmp -s "$work/out.1.json" "$work/out.$cores.json" || { echo "outputs differ" >&2; exit 1; }
python3 - "$messages" "$lines" "$cores" "$t1" "$tn" "$work/out.1.json" <<'PY'
import json, sys
messages, lines, cores, t1, tn = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
doc = json.load(open(sys.argv[6]))
print("coverage: %d syslog lines, %d-line table (%d caught)" % (messages, lines, doc["caught"]))
print("  -j 1:  %8.2f s  %8.2f us/message" % (t1, t1 / messages * 1e6))
print("  -j %d: %8.2f s  %8.2f us/message  speed-up %.1fx" % (cores, tn, tn / messages * 1e6, t1 / tn))
PY
