#!/usr/bin/env bash
# The whole program in a real X server: start it, load a table from a
# directory, switch the result log on, open Monitor Message with Ctrl+M,
# type a message, Check, and read the block the program appended to its log.
#
#   check_e2e.sh VEXORIN VEXORIN_CHECK ARTIFACTS_DIR
set -euo pipefail

# Runs again inside a private X server; see lib/e2e_common.sh.
# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
e2e_init check_e2e check_e2e_failure.png "$@"

# A table of two monitor-message lines: the first wants another label, the
# second catches every error and has an action schedule.
mkdir -p "$work/table"
cp "$(dirname "$0")/data/two_lines.abevtact" "$work/table/abevtact"
log="$work/results.log"

e2e_start_program

e2e_load_table "$work/table"

# Setup > Log...: from the View menu one to the right, its first item.
xdotool key alt+v
sleep 0.3
xdotool key Right Return
logdialog=$(wait_window "^Log Settings") || fail "no Log Settings dialog"
focus "$logdialog"
xdotool key space Tab
xdotool type --delay 20 "$log"
xdotool key Return
sleep 0.5
xdotool search --onlyvisible --name "^Log Settings" >/dev/null 2>&1 && fail "Log Settings stayed open"

focus "$main"
xdotool key ctrl+m
monitor=$(wait_window "^Message Settings - Monitor Message") || fail "no Monitor Message window"
focus "$monitor"
xdotool type --delay 20 "APL01: ERROR: disk full"
xdotool key alt+c

for _ in $(seq 1 50); do
    [ -s "$log" ] && break
    sleep 0.1
done
[ -s "$log" ] || fail "the result log was not written"
cp "$log" "$artifacts/check_e2e_results.log"
import -window root "$artifacts/check_e2e_screen.png" 2>/dev/null || true

expected=$(printf '%s\r\n' \
    "LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER" \
    'MSG,-,"APL01",Error,"disk full",?,System,EMG,NORM,0' \
    "1,x,x,o,o,o,o,o,o,o" \
    "2,S,o,o,o,o,o,o,o,o" \
    "")
if [ "$(cat "$log")" != "$expected" ]; then
    diff <(printf '%s' "$expected" | od -c) <(od -c "$log") >&2 || true
    fail "unexpected result log"
fi
kill -0 "$pid" 2>/dev/null || fail "the program ended early"
echo "check_e2e: the result log holds the expected block"
