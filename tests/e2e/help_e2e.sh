#!/bin/bash
# The desktop program's help in a real X server: F1 in the start-up dialog
# opens its topic, F1 in the main window the main window's topic and the Help
# menu the contents, all in the one help window; a screenshot is kept.
# Arguments: vexorin, vexorin-check, artifacts directory.
set -u
# Runs again inside a private X server; see lib/e2e_common.sh.
# shellcheck source=lib/e2e_common.sh
source "$(dirname "$0")/lib/e2e_common.sh"
E2E_SCREEN=1024x768x24 e2e_init help_e2e help_failure.png "$@"

source_dir=${VEXORIN_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

mkdir -p "$work/defs"
cp "$source_dir/tests/definitions/data/all_kinds.abevtact" "$work/defs/abevtact"
cd "$work" || exit 1
export VEXORIN_REGISTRY="$work/no-registry.reg"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export VEXORIN_HELP_DIR="$source_dir/resources/help"
unset VEXORIN_CODEPAGE

"$vexorin" >"$work/out.txt" 2>&1 &
pid=$!

# The same by the window names as the program set them (UTF-8), for titles
# that xdotool's own name search does not match; $1 is a bash regex.
wait_window_named() {
    local name=$1 id=
    for _ in $(seq 1 100); do
        for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
            if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" =~ $name ]]; then
                echo "$id"
                return 0
            fi
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

dialog=$(wait_window '^Specify Definition File$') || fail "the start-up dialog did not open"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key F1
help=$(wait_window '^Simple Check Tool Help - Specify Definition File$') ||
    fail "F1 in the start-up dialog did not open its topic"
# The help window takes input while the modal dialog is open.
xdotool mousemove --window "$help" 45 20 click 1
wait_window '^Simple Check Tool Help - Contents$' >/dev/null ||
    fail "the help window does not take input beside the modal dialog"

xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key --delay 50 Tab ctrl+a
xdotool type --delay 10 "$work/defs"
xdotool key Return
main=$(wait_window '^Simple Check Tool - Monitored Event Table') ||
    fail "the main window did not open"
sleep 0.5

xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key F1
wait_window '^Simple Check Tool Help - Main window' >/dev/null ||
    fail "F1 in the main window did not open its topic"
[ "$(xdotool search --onlyvisible --name '^Simple Check Tool Help' | wc -l)" -eq 1 ] ||
    fail "more than one help window"
import -window root "$artifacts/help_main_view.png" || fail "no screenshot"

xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key --delay 100 alt+h h
wait_window '^Simple Check Tool Help - Contents$' >/dev/null ||
    fail "Help Topic did not open the contents"

xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key --delay 100 alt+f x
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end on File, Exit"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"

# A start-up dialog that is cancelled ends the program; with the given
# locale and help directory, F1 must open a help window of that title.
help_at_startup() {
    local lang=$1 helpdir=$2 dialog_name=$3 help_name=$4 shot=$5
    LANG=$lang LC_ALL=$lang VEXORIN_HELP_DIR=$helpdir "$vexorin" >"$work/out.txt" 2>&1 &
    pid=$!
    dialog=$(wait_window_named "$dialog_name") || fail "$lang: the start-up dialog did not open"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key F1
    wait_window_named "$help_name" >/dev/null || fail "$lang: no help window '$help_name'"
    import -window root "$artifacts/$shot" || fail "no screenshot"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key Escape
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "$lang: cancelling the start-up dialog did not end the program"
    wait "$pid"
    pid=
}

# The Japanese interface shows the Japanese topics.
help_at_startup ja_JP.UTF-8 "$source_dir/resources/help" '^定義ファイルの指定$' \
    '^簡易チェックツール ヘルプ - 定義ファイルの指定$' help_japanese.png
# Without its help files the window itself says so (no topic title).
help_at_startup C.UTF-8 "$work/no-help" '^Specify Definition File$' \
    '^Simple Check Tool Help$' help_missing.png

echo "help_e2e: ok"
