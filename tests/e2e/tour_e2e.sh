#!/bin/bash
# The README's five-minute tour as a new user takes it: a first start on a
# machine without the product offers the examples' folder and Enter loads
# it; a typed message and the first message of the syslog example are
# checked with the result log on, and the log must hold exactly the blocks
# that vexorin-check prints for the same messages; line 10's actions open.
# Arguments: vexorin, vexorin-check, artifacts directory.
set -u
# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
e2e_init tour_e2e tour_e2e_failure.png "$@"

source_dir=${VEXORIN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
examples=$(realpath "$source_dir/examples")
log="$work/results.log"

# A new user: no settings file, no product, code page 932 for the
# examples' Japanese texts, as the README says.
cd "$work" || exit 1
env -u VEXORIN_EXAMPLES_DIR LANG=C.UTF-8 LC_ALL=C.UTF-8 VEXORIN_CODEPAGE=932 \
    VEXORIN_REGISTRY="$work/none.reg" \
    "$vexorin" >"$artifacts/tour_e2e_stdout.txt" 2>"$artifacts/tour_e2e_stderr.txt" &
pid=$!

# 1. Load: Enter takes the offered folder.
dialog=$(wait_window '^Specify Definition File$') || fail "the start-up dialog did not open"
focus "$dialog"
xdotool key Return
main=$(wait_window '^Simple Check Tool - Monitored Event Table') || fail "Enter did not load a table"
sleep 0.5
title=$(xdotool getwindowname "$main")
expected_title="Simple Check Tool - Monitored Event Table [$examples]"
[ "$title" = "$expected_title" ] || fail "title is '$title', expected '$expected_title'"
import -window root "$artifacts/tour_e2e_loaded.png" 2>/dev/null || true

# 5 (set up first, so that every check lands in the log): Setup > Log...
focus "$main"
xdotool key alt+v
sleep 0.3
xdotool key Right Return
logdialog=$(wait_window "^Log Settings") || fail "no Log Settings dialog"
focus "$logdialog"
xdotool key space Tab
xdotool type --delay 20 "$log"
xdotool key Return
wait_gone "^Log Settings" || fail "Log Settings stayed open"

# 2. Type a message and check it.
focus "$main"
xdotool key ctrl+m
monitor=$(wait_window "^Message Settings - Monitor Message") || fail "no Monitor Message window"
focus "$monitor"
xdotool type --delay 20 "WEBAP: ERROR: disk /var full"
xdotool key alt+c
for _ in $(seq 1 100); do
    [ -s "$log" ] && break
    sleep 0.1
done
[ -s "$log" ] || fail "the typed message's check wrote no result log"
sleep 0.3
xdotool key Escape

# 3. Read the syslog example and check its first message.
focus "$main"
xdotool key ctrl+e
reader=$(wait_window "^Read Messages") || fail "no Read Messages dialog"
focus "$reader"
xdotool key Down
xdotool key alt+f
xdotool key ctrl+a
xdotool type --delay 20 "$examples/syslog"
xdotool key Return
select=$(wait_window "^Select Message - syslog") || fail "no Select Message window for the syslog"
focus "$select"
xdotool key alt+c
for _ in $(seq 1 100); do
    [ "$(grep -c '^LINE,' "$log" 2>/dev/null || true)" -ge 2 ] && break
    sleep 0.1
done
sleep 0.3
cp "$log" "$artifacts/tour_e2e_results.log"
import -window root "$artifacts/tour_e2e_checked.png" 2>/dev/null || true

# The same two checks on the command line, as the README's tour shows them.
{
    "$check_tool" --codepage 932 check --dir "$examples" --message "WEBAP: ERROR: disk /var full"
    "$check_tool" --codepage 932 check --dir "$examples" --source syslog "$examples/syslog" |
        awk 'BEGIN { RS = ""; ORS = "\n\n" } NR == 1 { print }'
} | sed 's/$/\r/' >"$work/expected.log"
if ! cmp -s "$work/expected.log" "$log"; then
    diff <(tr -d '\r' <"$work/expected.log") <(tr -d '\r' <"$log") >&2 || true
    fail "the result log differs from what vexorin-check prints for the same messages"
fi
grep -q '^1,?,o,o,o,?,' "$log" || fail "line 10 is not undecided on the unknown host"

# 4. Look at line 10's actions: View > Action... on the first line.
focus "$main"
xdotool key Down
sleep 0.3
xdotool key alt+v
sleep 0.3
xdotool key a
sheet=$(wait_window "^Action Definition - Line 10$") || fail "View > Action... opened no sheet for line 10"
sleep 0.3
import -window "$sheet" "$artifacts/tour_e2e_actions.png" 2>/dev/null || true
focus "$sheet"
xdotool key Return
wait_gone "^Action Definition - Line 10$" || fail "the action sheet stayed open after Enter"
kill -0 "$pid" 2>/dev/null || fail "the program ended early"
echo "tour_e2e: ok"
