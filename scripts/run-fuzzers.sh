#!/usr/bin/env bash
# Runs every built fuzz target for SECONDS from a copy of its seed corpus.
#   scripts/run-fuzzers.sh BUILD_FUZZ_DIR SECONDS [TARGET]
# An input that takes more than FUZZ_RSS_LIMIT_MB (1024) of memory is a
# finding: no reader may take memory out of proportion to a 64 KiB input.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(cd "$1" && pwd)
seconds=$2
only=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=0
for target in "$dir"/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    [ -z "$only" ] || [ "$name" = "$only" ] || continue
    mkdir -p "$work/$name"
    seeds="$root/fuzz/corpus/$name"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work/$name"/
    dict=()
    [ -f "$root/fuzz/dict/$name.dict" ] && dict=(-dict="$root/fuzz/dict/$name.dict")
    echo "-- $name"
    mkdir -p "$dir/../artifacts/$name"
    (cd "$work" && "$target" "$work/$name" -max_total_time="$seconds" -timeout=10 \
        -artifact_prefix="$dir/../artifacts/$name/" -seed="${FUZZ_SEED:-1}" "${dict[@]}" \
        -rss_limit_mb="${FUZZ_RSS_LIMIT_MB:-1024}" -max_len=65536 -print_final_stats=0 2>"$work/$name.log") || {
        tail -n 60 "$work/$name.log" >&2
        echo "fuzz target $name failed" >&2
        exit 1
    }
    grep -E '^#[0-9]+.*DONE' "$work/$name.log" | tail -n 1 || true
    count=$((count + 1))
done
if [ "$count" -eq 0 ]; then
    echo "no fuzz target ran" >&2
    exit 1
fi
echo "$count fuzz targets ran"
