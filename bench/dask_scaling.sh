#!/usr/bin/env bash
# Times vexorin-dask on a local cluster of 1, 2 and 4 worker processes
# against vexorin-check on the same corpus (coverage of a generated syslog
# corpus against the examples' table), checks that every run printed the same
# bytes, and prints each time with its ratio to the one-machine run.
#
#   bench/dask_scaling.sh [BUILD_DIR]
#
# BUILD_DIR holds a Release build (default build/release; the command-line
# tool is built there when missing). Environment:
#   LINES=2000000     messages in the corpus
#   RUNS=3            runs of each, the median is shown
#   WORKERS="1 2 4"   the local clusters
#   PARTITION_MB=16   the partition size
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
lines=${LINES:-2000000}
runs=${RUNS:-3}
workers=${WORKERS:-"1 2 4"}
partition=${PARTITION_MB:-16}

tool=$build/cli/vexorin-check
if [ ! -x "$tool" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXORIN_UI=OFF \
        -DVEXORIN_TESTS=OFF -DVEXORIN_BENCH=OFF >/dev/null
    cmake --build "$build" --target vexorin-check >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/corpus.log" "$lines" <<'PY'
import random, sys
path, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
texts = ["WEBAP: ERROR: disk /var full", "WEBAP: WARNING: response time {} ms on /checkout",
         "DBMS: ERROR: deadlock detected on table orders", "NETMON: ERROR: link down on port {}",
         "MTA: WARNING: queue length {} exceeds 5000", "cron: session cleanup done",
         "sshd: accepted publickey for deploy port {}"]
hosts = ["web01", "web02", "web03", "db01", "mail01", "sw01"]
with open(path, "w") as f:
    for i in range(n):
        t = rng.choice(texts).format(rng.randrange(1, 99999))
        f.write(f"Dec 21 {i // 3600 % 24:02d}:{i // 60 % 60:02d}:{i % 60:02d} {rng.choice(hosts)} {t}\n")
PY
size=$(stat -c %s "$work/corpus.log")
args=(coverage --dir "$root/examples" --json --source syslog "$work/corpus.log")

# median_of CMD...: runs CMD $runs times (stdout to $work/out), prints the
# median wall time in seconds.
median_of() {
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        "$@" >"$work/out"
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc)")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

echo "corpus: $lines syslog messages, $((size / 1048576)) MiB, partitions of $partition MB; load $(cut -d' ' -f1-3 /proc/loadavg)"
one=$(median_of "$tool" "${args[@]}" -j 1)
cp "$work/out" "$work/expected"
printf '%-28s %8.2f s\n' "vexorin-check -j 1" "$one"
for n in $workers; do
    t=$(median_of /usr/bin/python3 "$root/distributed/vexorin-dask" --local "$n" --program "$tool" \
        --partition-size "$partition" "${args[@]}")
    cmp -s "$work/out" "$work/expected" || { echo "dask_scaling: --local $n printed other bytes" >&2; exit 1; }
    printf '%-28s %8.2f s   %5.2fx the one-core run\n' "vexorin-dask --local $n" "$t" "$(echo "$one / $t" | bc -l)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
