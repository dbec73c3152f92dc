#!/bin/bash
# Makes the README's screenshots in docs/screenshots/: the main window after a
# check and a result cell's tooltip, Monitor Message, Select Message and the
# action sheet, in English and in Japanese, with the examples' table loaded,
# in a virtual X server.
# With SCREENSHOT_SCALE=2 the same at double scale (QT_SCALE_FACTOR), the
# files named *-scale2.png.
#   scripts/screenshots.sh build/debug/gui/main/vexorin [docs/screenshots]
set -eu
scale=${SCREENSHOT_SCALE:-1}
suffix=
[ "$scale" != 1 ] && suffix="-scale$scale"
vexorin=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${2:-$source_dir/docs/screenshots}")
if [ -z "${SCREENSHOT_INNER:-}" ]; then
    SCREENSHOT_INNER=1 exec xvfb-run -a -s "-screen 0 $((1280 * scale))x$((900 * scale))x24" bash "$0" "$@"
fi
examples="$source_dir/examples"
mkdir -p "$out"
pid=
work=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# A string resource of a language, as the window titles show it.
text() { grep -P "^$2\t" "$source_dir/resources/strings/$1.txt" | cut -f2- | sed 's/ *$//'; }
# xdotool's own name search misses Japanese titles: the names are compared here.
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
# Waits up to 3 s for a result cell's tooltip: a visible window of the
# program other than the main one, taller than a one-line header tooltip.
result_tooltip() {
    for _ in $(seq 1 30); do
        for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [ "$id" = "$1" ] && continue
            height=$(xdotool getwindowgeometry "$id" 2>/dev/null | awk '/Geometry/ { split($2, g, "x"); print g[2] }')
            [ -n "$height" ] && [ "$height" -gt 100 ] && return 0
        done
        sleep 0.1
    done
    return 1
}
shoot() { sleep 0.6; import -window "$1" "$out/$2"; echo "wrote $out/$2"; }

for lang in en ja; do
    home="$work/$lang"
    mkdir -p "$home"
    # The examples' table, three action columns, Read Messages on the
    # examples' syslog.
    cat >"$home/vexorin.ini" <<INI
[DISP_DATA]
g_swr=1
[ACTCOL_DISPDATA]
actcol_fdisp0=1
actcol_fdisp1=1
actcol_fdisp3=1
[DEF_DIRPATH]
r_1="$examples"
[QELT_BASESELECT]
radio=2
[BASE_FILE]
r_1="$examples/syslog"
INI
    locale=C.UTF-8
    [ "$lang" = ja ] && locale=ja_JP.UTF-8
    cd "$home"
    LANG=$locale LC_ALL=$locale VEXORIN_CODEPAGE=932 VEXORIN_REGISTRY="$home/none.reg" \
        QT_SCALE_FACTOR=$scale \
        env -u VEXORIN_EXAMPLES_DIR "$vexorin" >"$home/stdout.txt" 2>&1 &
    pid=$!

    dialog=$(wait_window "^$(text $lang 130000)\$")
    focus "$dialog"
    xdotool key Return
    main=$(wait_window "^$(text $lang 62010)")
    xdotool windowmove "$main" 0 0 windowsize "$main" $((1260 * scale)) $((520 * scale))
    focus "$main"

    # A typed message checked in Monitor Message.
    xdotool key ctrl+m
    monitor=$(wait_window "^$(text $lang 133000)")
    focus "$monitor"
    xdotool type --delay 15 "WEBAP: ERROR: disk /var full"
    xdotool key alt+c
    shoot "$monitor" "monitor-message-$lang$suffix.png"
    xdotool key Escape
    # The line that caught the message is framed and scrolled to.
    focus "$main"
    shoot "$main" "main-window-$lang$suffix.png"
    xdotool key Down
    # The tooltip of line 10's text cell: why the line matched. The header's
    # height follows the font, so the pointer moves down from the header
    # until the tooltip shown is the tall one of a result cell rather than a
    # column header's one-line tooltip.
    read -r x y < <(xdotool getwindowgeometry "$main" | awk '/Position/ { split($2, p, ","); print p[1], p[2] }')
    found=
    for dy in $(seq $((96 * scale)) 4 $((150 * scale))); do
        xdotool mousemove $((x + 250 * scale)) $((y + dy))
        if result_tooltip "$main"; then
            found=1
            break
        fi
        # Off the table, so that the next cell's tooltip is a new one.
        xdotool mousemove $((1270 * scale)) $((890 * scale))
        sleep 0.3
    done
    [ -n "$found" ] || { echo "no result tooltip" >&2; exit 1; }
    sleep 0.5
    import -window root -crop $((1260 * scale))x$((520 * scale))+"$x"+"$y" "$out/result-tooltip-$lang$suffix.png"
    echo "wrote $out/result-tooltip-$lang$suffix.png"
    xdotool mousemove $((1270 * scale)) $((890 * scale))

    # The examples' syslog read into Select Message.
    xdotool key ctrl+e
    sleep 1
    xdotool key Return
    select=$(wait_window "^$(text $lang 30501) - ")
    focus "$select"
    shoot "$select" "select-message-$lang$suffix.png"

    # Check All over the messages read: the Caught column.
    focus "$main"
    xdotool key alt+o
    sleep 0.3
    xdotool key a
    sleep 1.5
    # Select Message goes (the counts stay), so that it covers nothing.
    focus "$select"
    xdotool key Escape
    focus "$main"
    shoot "$main" "check-all-$lang$suffix.png"

    # The action sheet of the focused line.
    focus "$main"
    xdotool key alt+v
    sleep 0.3
    xdotool key a
    sheet=$(wait_window "^$(text $lang 30500)")
    shoot "$sheet" "action-sheet-$lang$suffix.png"
    focus "$sheet"
    xdotool key Escape
    sleep 0.3
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
done
