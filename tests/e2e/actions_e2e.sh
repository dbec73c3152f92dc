#!/usr/bin/env bash
# The action displays in the whole program, in a real X server: load a table
# whose first line has every kind of action and a schedule, focus that line
# with the keyboard, open View > Action... and View > Action Schedule..., close
# each with Enter, and find their positions in the settings file.
#
#   actions_e2e.sh VEXORIN VEXORIN_CHECK ARTIFACTS_DIR
set -euo pipefail

# Runs again inside a private X server; see lib/e2e_common.sh.
# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
e2e_init actions_e2e actions_e2e_failure.png "$@"

source_dir=${VEXORIN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
mkdir -p "$work/defs"
cp "$source_dir/tests/definitions/data/all_kinds.abevtact" "$work/defs/abevtact"
e2e_start_program
e2e_load_table "$work/defs"

# Down focuses the first line.
xdotool key Down
sleep 0.3

# View > Action...
xdotool key alt+v
sleep 0.3
xdotool key a
sheet=$(wait_window "^Action Definition - Line [0-9]+$") || fail "View > Action... opened no sheet"
sleep 0.3
import -window "$sheet" "$artifacts/actions_e2e_sheet.png" 2>/dev/null || true
focus "$sheet"
xdotool key Return
wait_gone "^Action Definition - Line [0-9]+$" || fail "the sheet stayed open after Enter"

# View > Action Schedule...
focus "$main"
xdotool key alt+v
sleep 0.3
xdotool key c
schedule=$(wait_window "^Action Schedule - Line [0-9]+$") || fail "View > Action Schedule... opened no dialog"
sleep 0.3
import -window "$schedule" "$artifacts/actions_e2e_schedule.png" 2>/dev/null || true
focus "$schedule"
xdotool key Return
wait_gone "^Action Schedule - Line [0-9]+$" || fail "the schedule dialog stayed open after Enter"

kill -0 "$pid" 2>/dev/null || fail "the program ended early"
# A display saves its position as it goes, just after its window is gone:
# give the write a moment.
for key in ActDefLeft ActDefTop ActCondLeft ActCondTop; do
    saved=no
    for _ in $(seq 50); do
        if grep -q "^$key=-\?[0-9]" "$work/vexorin.ini" 2>/dev/null; then
            saved=yes
            break
        fi
        sleep 0.1
    done
    [ "$saved" = yes ] || fail "$key was not saved"
done
echo "actions_e2e: both action displays opened, closed and kept their positions"
