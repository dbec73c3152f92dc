#!/bin/bash
# Makes docs/screenshots/main-window.png: the program with a small table,
# three action columns and the result of one check typed in the Monitor
# Message window, in a virtual X server.
#   scripts/screenshot-main-window.sh build/debug/gui/main/vexorin docs/screenshots/main-window.png
set -eu
vexorin=$(realpath "$1")
out=$(realpath -m "$2")
if [ -z "${SCREENSHOT_INNER:-}" ]; then
    SCREENSHOT_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/defs"
line() { printf '%s\r\n' "$@" >>"$work/defs/abevtact"; }
printf '@@@ EVNTACTDEF @@@ V3.00\r\n' >"$work/defs/abevtact"
# number, DEFFLAG, LBLSPC, LABEL, ERRKIND, MSGTXTSPC, MSGTXT, HOSTSPC, HOST, ACTRANGE
definition() {
    line "[DEFSTART]" "DEFNUM $1" "DEFFLAG $2" "DEFFROM 1" "EVNTTYPE 1" "ACTNUM 2" "ALLTIMEFLG 0"
    line "[EVNTSTART]" "HOSTSPC $8"
    [ "$8" = 1 ] && line "HOST $9"
    line "EVNTSPC 0" "LBLSPC $3"
    [ "$3" = 1 ] && line "LABEL $4"
    line "ERRKIND $5" "REPNUMSPC 0" "MSGTXTSPC $6"
    [ "$6" = 1 ] && line "MSGTXT $7"
    line "MSGTYPE 0" "ATTRKIND 0" "[EVNTEND]"
    line "[ACTCONDSTART]" "ACTRANGE ${10}"
    [ "${10}" != 0 ] && line "ACTDAY 1" "CALENDAR office" "ACTTIME 2" "STARTTIME 0900" "ENDTIME 1730"
    line "[ACTCONDEND]" "[ACTSTART]"
    line "ACTMSGSTART" "SENDUP 1" "LOGWRITE 1" "ACTMSGEND"
    line "ACTMAILSTART" "PRACMETH 1" "TITLE disk" "ADDRNUM 1" \
        "ADDR 2 2 17 admin@example.com" "ACTMAILEND" "[ACTEND]" "[DEFEND]"
}
definition 10 0 1 AGNT 3 1 'disk .* full' 0 x 1
definition 20 0 0 x 0 1 '.*full' 2 x 0
definition 30 0 1 KAVX 3 1 'disk' 0 x 0
definition 40 1 1 AGNT 3 1 'disk' 0 x 0
definition 50 0 0 x 0 0 x 0 x 0
definition 60 0 0 x 2 1 'memory .* low' 0 x 2
definition 70 0 1 'KA.*' 0 1 'disk C' 1 'web.*' 0
cat >"$work/vexorin.ini" <<INI
[DISP_DATA]
g_swr=1
[ACTCOL_DISPDATA]
actcol_fdisp0=1
actcol_fdisp1=1
actcol_fdisp3=1
[DEF_DIRPATH]
r_1="$work/defs"
INI
cd "$work"
VEXORIN_REGISTRY="$work/none.reg" LANG=C.UTF-8 LC_ALL=C.UTF-8 "$vexorin" &
pid=$!
find_window() {
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
dialog=$(find_window '^Specify Definition File$')
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key Return
main=$(find_window '^Simple Check Tool - Monitored Event Table')
xdotool windowmove "$main" 0 0 windowsize "$main" 900 330
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key ctrl+m
sleep 1
monitor=$(xdotool getwindowfocus)
xdotool type --delay 20 'AGNT Error: disk C is full'
sleep 0.3
xdotool key alt+c
sleep 0.5
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$main"
# The cell cursor on line 10's mail column.
xdotool key Down Right Right Right Right Right Right Right Right Right Right
sleep 0.5
import -window "$main" "$out"
echo "wrote $out (monitor window $monitor)"
