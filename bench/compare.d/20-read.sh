# Sourced by bench/compare.sh: `read --source syslog` against `wc -l`, with
# the peak memory of the streamed read.
echo "== read against wc -l"
"$root/scripts/bench-read.sh" "${READ_LINES:-1000000}"
