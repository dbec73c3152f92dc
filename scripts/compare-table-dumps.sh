#!/usr/bin/env bash
# Differential check of the definition readers: dumps tables (every field of
# every record, and the reader's code and message) with two builds of
# vexorin-check and reports every difference. Tables: generated text tables
# of several sizes, the same cut short at many places and with bytes
# overwritten, the readers' test files, the examples and the fuzz seeds.
#
#   scripts/compare-table-dumps.sh NEW_TOOL OLD_TOOL [GENERATOR]
#
# GENERATOR is bench_text_reader of a Release build (default
# build/release/bench/bench_text_reader); without it the generated tables
# are left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
new=$1
old=$2
gen=${3:-$root/build/release/bench/bench_text_reader}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

total=0
differ=0
compare() {  # KIND FILE
    total=$((total + 1))
    local a b
    a=$("$new" dump "--$1" "$2" 2>&1; echo "rc=$?")
    b=$("$old" dump "--$1" "$2" 2>&1; echo "rc=$?")
    if [ "$a" != "$b" ]; then
        differ=$((differ + 1))
        echo "DIFF: dump --$1 $2"
        diff <(echo "$b") <(echo "$a") | head -n 6 || true
    fi
}

texts=()
if [ -x "$gen" ]; then
    for n in 1 7 100 5000 70000; do
        "$gen" --generate "$work/gen$n" "$n" >/dev/null
        texts+=("$work/gen$n")
    done
    # Cut short and overwritten at places spread over a table, so that every
    # section and field meets the end of the data or a foreign byte.
    size=$(stat -c %s "$work/gen100")
    for i in $(seq 1 60); do
        at=$(((size * i) / 61))
        head -c "$at" "$work/gen100" >"$work/cut$i"
        texts+=("$work/cut$i")
        cp "$work/gen100" "$work/byte$i"
        for byte in ' ' '\r' '\0' 'x'; do
            printf "$byte" | dd of="$work/byte$i" bs=1 seek="$at" conv=notrunc status=none
            at=$((at + 7))
        done
        texts+=("$work/byte$i")
    done
    # The same with the large table, which is read in parts.
    size=$(stat -c %s "$work/gen70000")
    for i in 1 2 3 4 5; do
        at=$(((size * i) / 6 + i * 101))
        head -c "$at" "$work/gen70000" >"$work/bigcut$i"
        texts+=("$work/bigcut$i")
        cp "$work/gen70000" "$work/bigbyte$i"
        printf 'x' | dd of="$work/bigbyte$i" bs=1 seek="$at" conv=notrunc status=none
        texts+=("$work/bigbyte$i")
    done
fi
while IFS= read -r -d '' f; do texts+=("$f"); done < <(
    find "$root/tests/definitions/data" "$root/fuzz/corpus/fuzz_text_reader" \
        -type f ! -name '*.csv' -print0 2>/dev/null)
texts+=("$root/examples/abevtact")
for f in "${texts[@]}"; do compare text "$f"; done

while IFS= read -r -d '' f; do compare csv "$f"; done < <(
    find "$root/tests/definitions/data" "$root/examples" -type f -name '*.csv' -print0 \
        2>/dev/null)
while IFS= read -r -d '' f; do compare csv "$f"; done < <(
    find "$root/fuzz/corpus/fuzz_csv_reader" -type f -print0 2>/dev/null)

echo "$differ of $total dumps differ"
[ "$differ" -eq 0 ]
