#!/usr/bin/env bash
# View > Replay... in the whole program, in a real X server: load the
# examples' table, read the examples' syslog, open View > Replay... (its
# chart drawn by Qt Charts), close it with Escape and open it again.
#
#   replay_e2e.sh VEXORIN VEXORIN_CHECK ARTIFACTS_DIR
set -euo pipefail

# Runs again inside a private X server; see lib/e2e_common.sh.
# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
e2e_init replay_e2e replay_e2e_failure.png "$@"

source_dir=${VEXORIN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
examples=$(realpath "$source_dir/examples")
e2e_start_program
e2e_load_table "$examples"

# Read Messages: UNIX syslog, the examples' file.
xdotool key ctrl+e
reader=$(wait_window "^Read Messages") || fail "no Read Messages dialog"
focus "$reader"
xdotool key Down
xdotool key alt+f
xdotool key ctrl+a
xdotool type --delay 20 "$examples/syslog"
xdotool key Return
wait_window "^Select Message - syslog" >/dev/null || fail "no Select Message window for the syslog"

# View > Replay...
focus "$main"
xdotool key alt+v
sleep 0.3
xdotool key p
replay=$(wait_window "^Replay$") || fail "View > Replay... opened no window"
sleep 0.5
import -window "$replay" "$artifacts/replay_e2e_window.png" 2>/dev/null || true
focus "$replay"
xdotool key Escape
wait_gone "^Replay$" || fail "the Replay window stayed open after Escape"

# Again: the same window comes back.
focus "$main"
xdotool key alt+v
sleep 0.3
xdotool key p
wait_window "^Replay$" >/dev/null || fail "View > Replay... did not open a second time"
kill -0 "$pid" 2>/dev/null || fail "the program ended early"
echo "replay_e2e: the Replay window opened on the syslog's messages, closed and opened again"
