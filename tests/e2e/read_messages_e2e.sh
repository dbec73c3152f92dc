#!/usr/bin/env bash
# The whole program in a real X server: start it, load a table from a
# directory, switch the result log on, run Read Messages with Ctrl+E on a
# syslog file, Check the first message in Select Message, step to the next
# with Next, and read the blocks the program appended to its log.
#
#   read_messages_e2e.sh VEXORIN VEXORIN_CHECK ARTIFACTS_DIR
set -euo pipefail

# Runs again inside a private X server; see lib/e2e_common.sh.
# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
e2e_init read_messages_e2e read_messages_e2e_failure.png "$@"

# A table of two monitor-message lines: the first wants another label, the
# second catches every error and has an action schedule.
mkdir -p "$work/table"
cp "$(dirname "$0")/data/two_lines.abevtact" "$work/table/abevtact"
log="$work/results.log"
syslog="$work/messages"
printf '%s\n' "Dec 21 10:15:30 web1 APL01: ERROR: disk full" \
    "Dec 21 10:15:31 web2 APL02: INFO: all well" >"$syslog"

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
xdotool key ctrl+e
reader=$(wait_window "^Read Messages") || fail "no Read Messages dialog"
focus "$reader"
# Without event logs the CSV choice is taken and focused; the next radio
# button down is UNIX syslog. Then the file box, by its mnemonic.
xdotool key Down
xdotool key alt+f
xdotool key ctrl+a
xdotool type --delay 20 "$syslog"
xdotool key Return

select=$(wait_window "^Select Message - messages") || fail "no Select Message window"
focus "$select"
xdotool key alt+c
for _ in $(seq 1 100); do
    [ -s "$log" ] && break
    sleep 0.1
done
[ -s "$log" ] || fail "the result log was not written"
sleep 0.3
xdotool key alt+n
# Next checks the second message: wait for its block.
for _ in $(seq 1 100); do
    [ "$(grep -c '^LINE,' "$log" 2>/dev/null || true)" -ge 2 ] && break
    sleep 0.1
done
sleep 0.3
cp "$log" "$artifacts/read_messages_e2e_results.log"
import -window root "$artifacts/read_messages_e2e_screen.png" 2>/dev/null || true

header="LINE,FILTER,LABEL,ERRTYPE,MSGTEXT,HOST,CATEGORY,DISPLAYMODE,MSGTYPE,NUMBER"
expected=$(printf '%s\r\n' \
    "$header" \
    'MSG,-,"APL01",Error,"disk full",web1(Any host),System,EMG,NORM,0' \
    "1,x,x,o,o,o,o,o,o,o" \
    "2,S,o,o,o,o,o,o,o,o" \
    "" \
    "$header" \
    'MSG,-,"APL02",Information,"all well",web2(Any host),System,NORM,NORM,0' \
    "1,x,x,o,o,o,o,o,o,o" \
    "2,x,o,x,o,o,o,o,o,o" \
    "")
if [ "$(cat "$log")" != "$expected" ]; then
    diff <(printf '%s' "$expected") <(cat "$log") >&2 || true
    fail "unexpected result log"
fi
kill -0 "$pid" 2>/dev/null || fail "the program ended early"
echo "read_messages_e2e: the result log holds the two expected blocks"
