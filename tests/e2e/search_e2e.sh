#!/usr/bin/env bash
# The whole program in a real X server: load a table, check a message that
# one line matches, open Search from the Operation menu and Find that line,
# Find again to reach the end question, choose the SNMP Trap column in
# Select Column, exit, and read the column choice from the settings file.
#
#   search_e2e.sh VEXORIN VEXORIN_CHECK ARTIFACTS_DIR
set -euo pipefail

# Runs again inside a private X server; see lib/e2e_common.sh.
# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
e2e_init search_e2e search_e2e_failure.png "$@"

# Two monitor-message lines: the first wants another label, the second
# catches every error.
mkdir -p "$work/table"
cat >"$work/table/abevtact" <<'TABLE'
@@@ EVNTACTDEF @@@ V3.00
[DEFSTART]
DEFNUM 1
DEFFLAG 0
EVNTTYPE 1
[EVNTSTART]
LBLSPC 1
LABEL OTHER
[EVNTEND]
[DEFEND]
[DEFSTART]
DEFNUM 2
DEFFLAG 0
EVNTTYPE 1
[EVNTSTART]
ERRKIND 3
[EVNTEND]
[DEFEND]
TABLE

e2e_start_program

e2e_load_table "$work/table"
xdotool key ctrl+m
monitor=$(wait_window "^Message Settings - Monitor Message") || fail "no Monitor Message window"
focus "$monitor"
xdotool type --delay 20 "APL01: ERROR: disk full"
xdotool key alt+c
sleep 0.5

# Operation > Search...
focus "$main"
xdotool key alt+o
sleep 0.3
xdotool key s
search=$(wait_window "^Search$") || fail "no Search window"
focus "$search"
# Find: the matched line; Find again: past the end, the question comes up.
xdotool key Return
sleep 0.3
xdotool key Return
box=$(wait_window "^Simple Check Tool$") || fail "no question at the end of the table"
import -window root "$artifacts/search_e2e_question.png" 2>/dev/null || true
focus "$box"
xdotool key n
wait_gone "^Simple Check Tool$" || fail "the question stayed open"
# Cancel hides the window.
focus "$search"
xdotool key Escape
wait_gone "^Search$" || fail "the Search window stayed open"

# View > Select Column...: SNMP Trap on, OK.
focus "$main"
xdotool key alt+v
sleep 0.3
xdotool key l
columns=$(wait_window "^Select Column$") || fail "no Select Column dialog"
focus "$columns"
xdotool key alt+t
sleep 0.2
xdotool key Return
wait_gone "^Select Column$" || fail "Select Column stayed open"
import -window root "$artifacts/search_e2e_columns.png" 2>/dev/null || true

# File > Exit, then the settings file holds the choice.
focus "$main"
xdotool key alt+f
sleep 0.3
xdotool key x
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid" || fail "the program ended with an error"
pid=""
cp "$work/vexorin.ini" "$artifacts/search_e2e_vexorin.ini" 2>/dev/null || true
grep -q '^actcol_fdisp9=1' "$work/vexorin.ini" || fail "SNMP Trap was not saved as shown"
grep -q '^actcol_fdisp0=0' "$work/vexorin.ini" || fail "the schedule column was saved as shown"
echo "search_e2e: Find reached the end question and the column choice was saved"
