#!/bin/bash
# The desktop program in a real X server: the start-up dialog is answered
# with the keyboard, the main window must name the chosen table in its
# title, and a screenshot of the screen is kept.
# Arguments: vexorin, vexorin-check, artifacts directory.
set -u
# Runs again inside a private X server; see lib/e2e_common.sh.
# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
E2E_SCREEN=1024x768x24 e2e_init startup_e2e startup_failure.png "$@"

source_dir=${VEXORIN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

# A machine without the product: no registry, the settings file in the
# working directory, a definition directory of our own.
mkdir -p "$work/defs"
cp "$source_dir/tests/definitions/data/all_kinds.abevtact" "$work/defs/abevtact"
cd "$work" || exit 1
export VEXORIN_REGISTRY="$work/no-registry.reg"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset VEXORIN_CODEPAGE

"$vexorin" ignored-argument --also-ignored >"$work/out.txt" 2>&1 &
pid=$!

dialog=$(wait_window '^Specify Definition File$') || fail "the start-up dialog did not open"
if xdotool search --onlyvisible --name '^Simple Check Tool - Monitored Event Table' >/dev/null; then
    fail "a main window exists before the dialog was answered"
fi
xdotool windowfocus --sync "$dialog"
sleep 0.3
# The directory choice is selected (no product here); Tab goes to its box.
xdotool key --delay 50 Tab ctrl+a
xdotool type --delay 10 "$work/defs"
xdotool key Return

main=$(wait_window '^Simple Check Tool - Monitored Event Table') ||
    fail "the main window did not open"
sleep 1
title=$(xdotool getwindowname "$main")
expected="Simple Check Tool - Monitored Event Table [$work/defs]"
[ "$title" = "$expected" ] || fail "title is '$title', expected '$expected'"
import -window root "$artifacts/startup_main_window.png" || fail "no screenshot"

# Open the Monitor Message window, then exit through the main window's
# menu (File, Exit): the program ends although that window is open.
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key ctrl+m
wait_window '^Message Settings - Monitor Message$' >/dev/null ||
    fail "Ctrl+M did not open the Monitor Message window"
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key --delay 100 alt+f x
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end on File, Exit"
fi
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q '^QELTToolBar=1' "$work/vexorin.ini" || fail "bar flags not saved at exit"
grep -q "^r_1=\"$work/defs\"" "$work/vexorin.ini" || fail "the directory history was not saved"
grep -q '^g_swr=1' "$work/vexorin.ini" || fail "the definition source was not saved"
echo "startup_e2e: ok"
