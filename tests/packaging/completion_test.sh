#!/bin/bash
# The bash completion of vexorin-check offers every command of --help, the
# options of a command and the values of an option.
#   completion_test.sh VEXORIN_CHECK COMPLETION_FILE
set -u
tool=$1
completion=$2
framework=/usr/share/bash-completion/bash_completion
[ -r "$framework" ] || { echo "bash-completion is not installed"; exit 1; }
# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completion"

# complete WORD...: the words of a command line, the last one being completed.
complete_line() {
    COMP_WORDS=(vexorin-check "$@")
    COMP_CWORD=$#
    COMP_LINE="vexorin-check $*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _vexorin_check vexorin-check "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}
fail=0
expect() {
    local what=$1 word=$2
    shift 2
    if ! complete_line "$@" | grep -qx -- "$word"; then
        echo "completion of '$*' does not offer '$word' ($what)"
        fail=1
    fi
}

commands=$("$tool" --help | awk '/^commands:/ {on=1; next} on && /^$/ {on=0} on {print $1}')
[ -n "$commands" ] || { echo "no commands in --help"; exit 1; }
for command in $commands; do
    expect "a command of --help" "$command" ""
done
expect "a table option" --csv check --
expect "a message option" --message check --csv t.csv --
expect "a source kind" syslog check --dir d --source ""
expect "a mode" upto check --dir d --mode ""
expect "a code page" 932 --codepage ""
expect "a global option after the command" --codepage dump --
[ "$fail" -eq 0 ] || exit 1
echo "completion_test: ok"
