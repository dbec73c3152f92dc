#!/bin/bash
# Makes the README's pictures of View > Replay...: the examples' syslog
# replayed through the examples' table with the examples' calendars, in
# English and in Japanese, in a virtual X server.
#   scripts/screenshot-replay.sh build/debug/gui/main/vexorin [docs/screenshots]
set -eu
vexorin=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${2:-$source_dir/docs/screenshots}")
if [ -z "${SCREENSHOT_INNER:-}" ]; then
    SCREENSHOT_INNER=1 exec xvfb-run -a -s "-screen 0 1280x900x24" bash "$0" "$@"
fi
examples="$source_dir/examples"
mkdir -p "$out"
pid=
work=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

text() { grep -P "^$2\t" "$source_dir/resources/strings/$1.txt" | cut -f2- | sed 's/ *$//'; }
wait_window() {
    for _ in $(seq 1 150); do
        for id in $(xdotool search --onlyvisible --name . 2>/dev/null | tac); do
            name=$(xdotool getwindowname "$id" 2>/dev/null || true)
            [[ "$name" =~ $1 ]] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "no window '$1'" >&2
    return 1
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; sleep 0.4; }

for lang in en ja; do
    home="$work/$lang"
    mkdir -p "$home"
    # The examples' table, Read Messages on the examples' syslog, and the
    # Replay window's choices: the year of the syslog's night, the
    # examples' calendars, storms of more than 2 actions within 60 minutes.
    cat >"$home/vexorin.ini" <<INI
[DEF_DIRPATH]
r_1="$examples"
[QELT_BASESELECT]
radio=2
[BASE_FILE]
r_1="$examples/syslog"
[ReplayCalendar]
r_1="calendar.yaml"
[Replay]
Year=2026
StormActions=2
StormMinutes=60
INI
    # The calendar file beside the settings, named without a folder.
    cp "$examples/calendar.yaml" "$home/calendar.yaml"
    locale=C.UTF-8
    [ "$lang" = ja ] && locale=ja_JP.UTF-8
    cd "$home"
    LANG=$locale LC_ALL=$locale VEXORIN_CODEPAGE=932 VEXORIN_REGISTRY="$home/none.reg" \
        env -u VEXORIN_EXAMPLES_DIR "$vexorin" >"$home/stdout.txt" 2>&1 &
    pid=$!

    dialog=$(wait_window "^$(text $lang 130000)\$")
    focus "$dialog"
    xdotool key Return
    main=$(wait_window "^$(text $lang 62010)")
    xdotool windowmove "$main" 0 0 windowsize "$main" 1000 480
    focus "$main"
    xdotool key ctrl+e
    sleep 1
    xdotool key Return
    select=$(wait_window "^$(text $lang 30501) - ")
    focus "$main"
    xdotool key alt+v
    sleep 0.3
    xdotool key p
    replay=$(wait_window "^$(text $lang 172002)\$")
    xdotool windowsize "$replay" 900 800
    focus "$replay"
    sleep 1
    import -window "$replay" "$out/replay-$lang.png"
    echo "wrote $out/replay-$lang.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
done
