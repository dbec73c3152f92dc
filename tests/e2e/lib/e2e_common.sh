# shellcheck shell=bash
# Pieces shared by the whole-program scripts in tests/e2e. A script sources
# this file first thing, after `set`, and then calls e2e_init with its name.
#
#   source "$(dirname "$0")/lib/e2e_common.sh"
#   e2e_init NAME ARTIFACTS_DIR FAILURE_SHOT "$@"
#
# e2e_init makes the artifacts directory, sets $vexorin, $check_tool and
# $artifacts to absolute paths, runs the script again inside a private X
# server (SCREEN, default 1280x1024x24; set E2E_SCREEN before the call to
# change it), makes the scratch directory $work and the trap that ends the
# program ($pid) and removes $work on exit.

# Runs the calling script again inside its own X server unless it already is.
e2e_run_in_x() {
    local screen=$1
    shift
    if [ -z "${DISPLAY:-}" ] || [ -z "${VEXORIN_E2E_INSIDE_X:-}" ]; then
        exec env VEXORIN_E2E_INSIDE_X=1 xvfb-run -a -s "-screen 0 $screen" bash "$0" "$@"
    fi
}

e2e_cleanup() {
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}

# e2e_init NAME FAILURE_SHOT VEXORIN VEXORIN_CHECK ARTIFACTS_DIR
#   NAME prefixes every failure message; FAILURE_SHOT is the file name (in
#   the artifacts directory) of the screenshot taken on failure.
e2e_init() {
    e2e_name=$1
    e2e_failure_shot=$2
    shift 2
    mkdir -p "$3"
    vexorin=$(realpath "$1")
    check_tool=$(realpath "$2")
    artifacts=$(realpath "$3")
    e2e_run_in_x "${E2E_SCREEN:-1280x1024x24}" "$vexorin" "$check_tool" "$artifacts"
    work=$(mktemp -d)
    pid=""
    trap e2e_cleanup EXIT
}

# Reports a failure with a screenshot of the whole screen and ends the run.
fail() {
    echo "$e2e_name: $*" >&2
    import -window root "$artifacts/$e2e_failure_shot" 2>/dev/null || true
    exit 1
}

# Waits until a visible window whose title matches the regex $1 exists;
# prints its id. Gives up early once the program ($pid, when set) has ended.
wait_window() {
    local id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# Waits until no visible window's title matches $1.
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

# Starts the program in $work on a machine without the product (no
# registry, C.UTF-8, the code page chosen by the locale), its output kept as NAME_stdout.txt and NAME_stderr.txt
# in the artifacts directory; sets $pid.
e2e_start_program() {
    cd "$work" || exit 1
    env -u VEXORIN_REGISTRY -u VEXORIN_CODEPAGE LANG=C.UTF-8 LC_ALL=C.UTF-8 VEXORIN_REGISTRY="$work/none.reg" \
        "$vexorin" >"$artifacts/${e2e_name}_stdout.txt" 2>"$artifacts/${e2e_name}_stderr.txt" &
    pid=$!
}

# Answers Specify Definition File with the directory $1 (the directory
# choice is focused; the box is next), waits for the main window, focuses it
# and sets $main to its id.
e2e_load_table() {
    local dialog
    dialog=$(wait_window "^Specify Definition File") || fail "no Specify Definition File dialog"
    focus "$dialog"
    xdotool key Tab
    xdotool type --delay 20 "$1"
    xdotool key Return

    main=$(wait_window "^Simple Check Tool - Monitored Event Table") || fail "no main window"
    focus "$main"
}
