#!/usr/bin/env bash
# The desktop program's second pass in a real X server: a first start sizes
# the window from the screen and fits the columns (saved at exit, and saved
# widths win at the next start); a Check; Edit > Find reaches a line by its
# number and the Action window names it; Read Messages with the syslog
# choice's access key; Check All lists the message no line catches; Ctrl+Q
# ends the program.
#
#   desktop_e2e.sh VEXORIN VEXORIN_CHECK ARTIFACTS_DIR
set -euo pipefail

# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
e2e_init desktop_e2e desktop_e2e_failure.png "$@"

# Errors, warnings, and a line of a long number that catches the label APL02.
mkdir -p "$work/table"
cat >"$work/table/abevtact" <<'TABLE'
@@@ EVNTACTDEF @@@ V3.00
[DEFSTART]
DEFNUM 10
DEFFLAG 0
EVNTTYPE 1
[EVNTSTART]
ERRKIND 3
[EVNTEND]
[DEFEND]
[DEFSTART]
DEFNUM 20
DEFFLAG 0
EVNTTYPE 1
[EVNTSTART]
ERRKIND 2
[EVNTEND]
[DEFEND]
[DEFSTART]
DEFNUM 100000
DEFFLAG 0
EVNTTYPE 1
[EVNTSTART]
LBLSPC 1
LABEL APL02
[EVNTEND]
[DEFEND]
TABLE
printf '%s\n' \
    "Dec 21 10:15:30 web1 APL01: ERROR: disk full" \
    "Dec 21 10:15:31 web1 APL01: INFO: all well" \
    "Dec 21 10:15:32 web1 APL02: INFO: started" >"$work/messages"

# Waits for the program to end after Ctrl+Q in the main window.
quit_program() {
    focus "$main"
    xdotool key ctrl+q
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "Ctrl+Q did not end the program"
    wait "$pid" || fail "the program ended with an error"
    pid=""
}
ini_value() { sed -n "s/^$1=//p" "$work/vexorin.ini" | tr -d '\r'; }

# A first start: no settings file.
e2e_start_program
e2e_load_table "$work/table"
width=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ { split($2, g, "x"); print g[1] }')
[ "$width" -gt 900 ] || fail "a first main window $width wide on a 1280 screen"

xdotool key ctrl+m
monitor=$(wait_window "^Message Settings - Monitor Message") || fail "no Monitor Message window"
focus "$monitor"
xdotool type --delay 20 "APL01: ERROR: disk full"
xdotool key alt+c
sleep 0.5
import -window root "$artifacts/desktop_e2e_checked.png" 2>/dev/null || true
xdotool key Escape

# Edit > Find (Ctrl+F): the line numbered 100000; then its Action window.
focus "$main"
xdotool key ctrl+f
find=$(wait_window "^Find Line$") || fail "Ctrl+F opened no Find window"
focus "$find"
xdotool type --delay 20 "100000"
xdotool key Return
sleep 0.3
xdotool key Escape
wait_gone "^Find Line$" || fail "the Find window stayed open"
focus "$main"
xdotool key alt+v
sleep 0.3
xdotool key a
sheet=$(wait_window "^Action Definition - Line 100000$") || fail "the Action window does not name line 100000"
focus "$sheet"
xdotool key Escape
wait_gone "^Action Definition" || fail "the Action window stayed open"

# Read Messages: the syslog choice by its access key, the file, OK.
focus "$main"
xdotool key ctrl+e
read=$(wait_window "^Read Messages$") || fail "no Read Messages dialog"
focus "$read"
xdotool key alt+u
sleep 0.3
xdotool key alt+f
xdotool type --delay 10 "$work/messages"
xdotool key Return
select=$(wait_window "^Select Message - ") || fail "no Select Message window"

# Operation > Check All: one message is caught by no line.
focus "$main"
xdotool key alt+o
sleep 0.3
xdotool key a
uncaught=$(wait_window "^Messages No Line Catches$") || fail "Check All listed no uncaught message"
import -window root "$artifacts/desktop_e2e_check_all.png" 2>/dev/null || true
focus "$uncaught"
xdotool key Escape
focus "$select"
xdotool key Escape

quit_program
cp "$work/vexorin.ini" "$artifacts/desktop_e2e_first.ini" 2>/dev/null || true
text_width=$(ini_value outwidth04)
[ -n "$text_width" ] && [ "$text_width" != 80 ] || fail "the columns were not fitted at a first start (outwidth04=$text_width)"

# The next start: widths saved by hand win.
sed -i 's/^outwidth04=.*/outwidth04=123/' "$work/vexorin.ini"
e2e_start_program
e2e_load_table "$work/table"
quit_program
[ "$(ini_value outwidth04)" = 123 ] || fail "a saved width did not win (outwidth04=$(ini_value outwidth04))"
echo "desktop_e2e: first start fitted, Find and the line's Action window, Check All, saved widths kept"
