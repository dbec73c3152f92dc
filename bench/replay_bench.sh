#!/usr/bin/env bash
# Times whole runs of `vexorin-check replay` over a syslog corpus against the
# examples' table and calendars, beside `coverage` of the same corpus (the
# peer: the same reading and matching, without the actions), on one job and
# on every core, and checks that the jobs give the same bytes.
#   bench/replay_bench.sh VEXORIN_CHECK [MESSAGES]
# Default: 400,000 syslog lines, the examples' night again and again, one
# every 3 minutes over four weeks. Build Release first.
set -euo pipefail
tool=$1
messages=${2:-400000}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$root/examples/syslog" "$work/messages" "$messages" <<'PY'
import sys
night = [l for l in open(sys.argv[1], "rb").read().split(b"\n") if l]
with open(sys.argv[2], "wb") as out:
    for i in range(int(sys.argv[3])):
        m = i * 3
        stamp = b"Dec %2d %02d:%02d:%02d" % (1 + (m // 1440) % 28, (m // 60) % 24, m % 60, i % 60)
        out.write(stamp + night[i % len(night)][15:] + b"\n")
PY

ms() { echo $(( ($2 - $1) / 1000000 )); }
# timed OUTPUT COMMAND...: the milliseconds COMMAND took, its stdout in OUTPUT.
timed() {
    local out=$1 start end
    shift
    start=$(date +%s%N)
    "$@" >"$out"
    end=$(date +%s%N)
    ms "$start" "$end"
}
common=(--codepage 932)
table=(--dir "$root/examples" --source syslog "$work/messages")
replay=(replay "${table[@]}" --year 2026 --calendar "$root/examples/calendar.yaml")
cores=$(nproc)
for jobs in 1 "$cores"; do
    c=$(timed /dev/null "$tool" "${common[@]}" coverage "${table[@]}" -j "$jobs")
    s=$(timed "$work/text.$jobs" "$tool" "${common[@]}" "${replay[@]}" --storm 5/10 -j "$jobs")
    j=$(timed "$work/json.$jobs" "$tool" "${common[@]}" "${replay[@]}" --json --summary-json -j "$jobs")
    echo "-j $jobs: coverage ${c} ms, replay ${s} ms ($(python3 -c "print('%.2f' % ($s / $c))")x), replay --json ${j} ms ($(python3 -c "print('%.2f' % ($j / $c))")x, $(($(wc -l <"$work/json.$jobs") - 1)) actions)"
done
cmp -s "$work/text.1" "$work/text.$cores" || { echo "text outputs differ" >&2; exit 1; }
cmp -s "$work/json.1" "$work/json.$cores" || { echo "JSON outputs differ" >&2; exit 1; }
echo "-j 1 and -j $cores: the same bytes"
