#!/usr/bin/env bash
# The action displays in the whole program, in a real X server: load a table
# whose first line has every kind of action and a schedule, focus that line
# with the keyboard, open View > Action... and View > Action Schedule..., close
# each with Enter, and find their positions in the settings file.
#
#   actions_e2e.sh VEXORIN VEXORIN_CHECK ARTIFACTS_DIR
set -euo pipefail

mkdir -p "$3"
vexorin=$(realpath "$1")
artifacts=$(realpath "$3")

if [ -z "${VEXORIN_E2E_INSIDE_X:-}" ]; then
    exec env VEXORIN_E2E_INSIDE_X=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi

source_dir=${VEXORIN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "actions_e2e: $*" >&2
    import -window root "$artifacts/actions_e2e_failure.png" 2>/dev/null || true
    exit 1
}

# Waits until a window whose title matches $1 is shown; prints its id.
wait_window() {
    local id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits until no window whose title matches $1 is shown.
wait_gone() {
    for _ in $(seq 1 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    sleep 0.3
}

mkdir -p "$work/defs"
cp "$source_dir/tests/definitions/data/all_kinds.abevtact" "$work/defs/abevtact"
cd "$work"
env -u VEXORIN_CODEPAGE LANG=C.UTF-8 LC_ALL=C.UTF-8 VEXORIN_REGISTRY="$work/none.reg" \
    "$vexorin" >"$artifacts/actions_e2e_stdout.txt" 2>"$artifacts/actions_e2e_stderr.txt" &
pid=$!

# Specify Definition File: the directory choice is focused; the box is next.
dialog=$(wait_window "^Specify Definition File") || fail "no Specify Definition File dialog"
focus "$dialog"
xdotool key Tab
xdotool type --delay 20 "$work/defs"
xdotool key Return

main=$(wait_window "^Simple Check Tool - Monitored Event Table") || fail "no main window"
focus "$main"
# Down focuses the first line.
xdotool key Down
sleep 0.3

# View > Action...
xdotool key alt+v
sleep 0.3
xdotool key a
sheet=$(wait_window "^Action Definition$") || fail "View > Action... opened no sheet"
sleep 0.3
import -window "$sheet" "$artifacts/actions_e2e_sheet.png" 2>/dev/null || true
focus "$sheet"
xdotool key Return
wait_gone "^Action Definition$" || fail "the sheet stayed open after Enter"

# View > Action Schedule...
focus "$main"
xdotool key alt+v
sleep 0.3
xdotool key c
schedule=$(wait_window "^Action Schedule$") || fail "View > Action Schedule... opened no dialog"
sleep 0.3
import -window "$schedule" "$artifacts/actions_e2e_schedule.png" 2>/dev/null || true
focus "$schedule"
xdotool key Return
wait_gone "^Action Schedule$" || fail "the schedule dialog stayed open after Enter"

kill -0 "$pid" 2>/dev/null || fail "the program ended early"
for key in ActDefLeft ActDefTop ActCondLeft ActCondTop; do
    grep -q "^$key=-\?[0-9]" "$work/vexorin.ini" || fail "$key was not saved"
done
echo "actions_e2e: both action displays opened, closed and kept their positions"
