# Sourced by bench/compare.sh: table loads against `wc -l` on the same file,
# text (100,000 definitions) and CSV (TABLE_ROWS rows, default 1,000,000).
echo "== table load against wc -l"
"$root/scripts/bench-text-reader.sh" "${TABLE_DEFINITIONS:-100000}"
"$root/scripts/bench-csv-reader.sh" "${TABLE_ROWS:-1000000}" "$build"
